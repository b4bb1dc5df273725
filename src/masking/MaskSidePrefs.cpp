// MaskSidePrefs: reads and writes of the per-domain side keys, the move of old per-host keys, and the
// cache of one domain's sides.
#include "masking/MaskSidePrefs.h"

#include "platform/prefs/Prefs.h"

namespace MaskSidePrefs {

// Domain "youtube.com" and side Top give "UIMasks.youtube.com.Top"; a changed format would lose
// the sides already stored.
std::string Key(const std::string& domain, MaskSide side) {
    return std::string(PREF_PREFIX) + domain + "." + MaskSideName(side);
}

bool Read(const std::string& domain, MaskSide side) {
    const plat::Prefs& prefs = plat::Prefs::Instance();
    const std::string key = Key(domain, side);
    return prefs.HasKey(key) && prefs.GetInt(key, 0) == 1;
}

MaskSides ReadAll(const std::string& domain) {
    MaskSides sides{};
    for (MaskSide side : ALL_MASK_SIDES) sides[MaskSideIndex(side)] = Read(domain, side);
    return sides;
}

bool HasAny(const std::string& domain) {
    const plat::Prefs& prefs = plat::Prefs::Instance();
    for (MaskSide side : ALL_MASK_SIDES)
        if (prefs.HasKey(Key(domain, side))) return true;
    return false;
}

void Write(const std::string& domain, MaskSide side, bool covered) {
    plat::Prefs& prefs = plat::Prefs::Instance();
    // Uncovered is stored as 0, not by deleting the key, so HasAny still counts the domain.
    prefs.SetInt(Key(domain, side), covered ? 1 : 0);
    prefs.Save();
}

void WriteAll(const std::string& domain, const MaskSides& sides) {
    for (MaskSide side : ALL_MASK_SIDES) Write(domain, side, sides[MaskSideIndex(side)]);
}

bool MigrateHost(const std::string& rawHost, const std::string& domain) {
    if (rawHost.empty() || domain.empty() || rawHost == domain) return false;
    // Sides already stored under the domain win, and the raw host's keys then stay untouched.
    if (!HasAny(rawHost) || HasAny(domain)) return false;
    // Writes all four keys, 0 for a side the host lacked, before the old ones are deleted;
    // HasAny(domain) then makes a repeated call return false.
    WriteAll(domain, ReadAll(rawHost));
    plat::Prefs& prefs = plat::Prefs::Instance();
    for (MaskSide side : ALL_MASK_SIDES) prefs.DeleteKey(Key(rawHost, side));
    prefs.Save();
    return true;
}

DomainCache::DomainCache() {
    _listener = plat::Prefs::AddChangeListener([this](std::string_view key) {
        // The prefix test ignores the domain, so a change to another domain's side also drops the
        // entry.
        if (key.empty() || key.starts_with(PREF_PREFIX)) _entry.reset();
    });
}

// The listener captures this, so it must not outlive the cache.
DomainCache::~DomainCache() { plat::Prefs::RemoveChangeListener(_listener); }

// The reference points into the cache: a change notice or a call for another domain invalidates or
// overwrites what it shows.
const DomainCache::Entry& DomainCache::Of(const std::string& domain) {
    if (!Holds(domain)) {
        Entry entry{HasAny(domain), ReadAll(domain)};
        _domain = domain;
        _entry = entry;
    }
    return *_entry;
}

}  // namespace MaskSidePrefs
