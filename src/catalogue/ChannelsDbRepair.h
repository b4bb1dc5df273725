// ChannelsDbRepair: the value rules applied to a loaded list: preference range, identifiers, images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/ChannelsDb.h"

class ChannelsDbRepair {
public:
    static constexpr std::int32_t MIN_USER_PREF = 1;
    static constexpr std::int32_t MAX_USER_PREF = 4;

    static std::int32_t ClampUserPref(std::int32_t pref);
    // Clamps every item's userPref into 1..4; true if any value changed.
    static bool EnsureUserPrefsRange(ChannelsDb& db);
    // "local://channels\images\a.png" -> "local://Channels/Images/a.png"; other sources unchanged.
    static std::string NormalizeLocalCasing(std::string_view src);

    // Gives blank identifiers the slug of the name, makes duplicates unique (case ignored) with
    // "-2", "-3", ..., fixes the case of local image folders and, when asked, disables channels whose
    // relative image file is missing from the persistent folder. True if anything changed.
    bool ValidateAndAutoFixDb(ChannelsDb& db) const;

    std::filesystem::path persistentFolder;
    bool autoFixLocalImageCase = true;
    bool disableChannelIfImageMissing = false;

private:
    static bool FixIdentifiers(ChannelsDb& db);
    bool FixImages(ChannelsDb& db) const;
};
