// ChildChannelRules: what one child's list leaves out and what their allowance does not count — the
// channels hidden for that child (the catalogue stays one for the device) and the categories whose
// watching does not count towards the allowance.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "children/ChildKeys.h"

namespace plat {
class Prefs;
}

struct ChildChannelRules {
    // Channel ids, one a line, under the child's prefix.
    static constexpr const char* PP_HIDDEN_CHANNELS = childkeys::HIDDEN_CHANNELS;
    // Category names (trimmed, lower case), one a line, under the child's prefix.
    static constexpr const char* PP_FREE_CATEGORIES = childkeys::FREE_CATEGORIES;

    std::set<std::string> hiddenChannels;
    std::set<std::string> freeCategories;

    // The child's rules in the process-wide store (or the one given).
    static ChildChannelRules Load(std::string_view childId);
    static ChildChannelRules Load(plat::Prefs& store, std::string_view childId);
    bool Store(std::string_view childId) const;
    bool Store(plat::Prefs& store, std::string_view childId) const;

    void SetHidden(std::string_view channelId, bool hidden);
    void SetCounts(std::string_view category, bool counts);

    // A channel hidden by the catalogue is hidden for every child; this one only for the child.
    bool Hides(std::string_view channelId) const;
    // Watching a channel of `category` (trimmed, letter case ignored) counts towards the allowance.
    bool Counts(std::string_view category) const;
};
