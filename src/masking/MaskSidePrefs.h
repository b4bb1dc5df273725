// MaskSidePrefs: the covered sides of each domain in the preferences store, one integer per domain
// and side under "UIMasks." + domain + "." + side (1 = covered; any other value or none = not).
#pragma once

#include <optional>
#include <string>

#include "masking/MaskSide.h"

namespace MaskSidePrefs {

inline constexpr const char* PREF_PREFIX = "UIMasks.";

std::string Key(const std::string& domain, MaskSide side);
bool Read(const std::string& domain, MaskSide side);
MaskSides ReadAll(const std::string& domain);
// True when at least one of the domain's four keys exists, whatever its value.
bool HasAny(const std::string& domain);
// Each write is saved to disk at once.
void Write(const std::string& domain, MaskSide side, bool covered);
void WriteAll(const std::string& domain, const MaskSides& sides);
// Moves the sides stored under a raw host to its canonical domain when only the raw host has any;
// true when it did.
bool MigrateHost(const std::string& rawHost, const std::string& domain);

// The stored sides of one domain, read once and kept until the store says a side key (or the whole
// store) changed. Main thread only, as the store's change notices are.
class DomainCache {
public:
    struct Entry {
        bool hasAny = false;  // as HasAny
        MaskSides sides{};    // as ReadAll
    };
    DomainCache();
    ~DomainCache();
    DomainCache(const DomainCache&) = delete;
    DomainCache& operator=(const DomainCache&) = delete;

    bool Holds(const std::string& domain) const { return _entry && _domain == domain; }
    const Entry& Of(const std::string& domain);

private:
    int _listener = 0;
    std::string _domain;
    std::optional<Entry> _entry;
};

}  // namespace MaskSidePrefs
