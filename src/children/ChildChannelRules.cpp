// ChildChannelRules: one child's hidden channels and free categories, stored one a line.
#include "children/ChildChannelRules.h"

#include "children/ChildProfiles.h"
#include "engine/core/Text.h"
#include "platform/prefs/Prefs.h"

namespace {

// The form a category is compared in: the header's trimmed name, letter case ignored.
std::string CategoryKey(std::string_view category) { return eng::text::ToLowerInvariant(eng::text::Trim(category)); }

// Blank lines are dropped, so an empty text gives an empty set rather than a set holding "".
std::set<std::string> ReadLines(const plat::Prefs& store, const std::string& key) {
    std::set<std::string> lines;
    for (const auto& line : eng::text::Split(store.GetString(key), U'\n'))
        if (!line.empty()) lines.insert(line);
    return lines;
}

// An empty set deletes the key instead of storing an empty text. The set is sorted, so the same
// rules give the same text in whatever order they were added.
bool StoreLines(plat::Prefs& store, const std::string& key, const std::set<std::string>& lines) {
    if (lines.empty()) return store.DeleteKey(key);
    return store.SetString(key, eng::text::Join(std::vector<std::string>(lines.begin(), lines.end()), "\n"));
}

}  // namespace

ChildChannelRules ChildChannelRules::Load(std::string_view childId) { return Load(plat::Prefs::Instance(), childId); }

ChildChannelRules ChildChannelRules::Load(plat::Prefs& store, std::string_view childId) {
    ChildChannelRules rules;
    rules.hiddenChannels = ReadLines(store, ChildProfiles::Key(childId, PP_HIDDEN_CHANNELS));
    // Counts looks up the exact key, so stored names are normalised again on the way in: a line
    // "Music" is held as "music" and still matches.
    for (const auto& category : ReadLines(store, ChildProfiles::Key(childId, PP_FREE_CATEGORIES)))
        rules.freeCategories.insert(CategoryKey(category));
    return rules;
}

bool ChildChannelRules::Store(std::string_view childId) const { return Store(plat::Prefs::Instance(), childId); }

bool ChildChannelRules::Store(plat::Prefs& store, std::string_view childId) const {
    // Both lists are written before the results are combined; joining the two calls with && would
    // skip the categories whenever the first write failed.
    const bool hidden = StoreLines(store, ChildProfiles::Key(childId, PP_HIDDEN_CHANNELS), hiddenChannels);
    const bool free = StoreLines(store, ChildProfiles::Key(childId, PP_FREE_CATEGORIES), freeCategories);
    return hidden && free;
}

// Changes the set in memory only; Store must follow for the change to last. Ids are kept exactly
// as given, with no trimming or case folding.
void ChildChannelRules::SetHidden(std::string_view channelId, bool hidden) {
    // A line break would split the id in two when read back.
    if (channelId.empty() || channelId.find('\n') != std::string_view::npos) return;
    if (hidden)
        hiddenChannels.insert(std::string(channelId));
    else
        hiddenChannels.erase(std::string(channelId));
}

void ChildChannelRules::SetCounts(std::string_view category, bool counts) {
    // The empty test runs on the trimmed key, so a name made of spaces is ignored too.
    const std::string key = CategoryKey(category);
    if (key.empty() || key.find('\n') != std::string::npos) return;
    // The set holds the exceptions, so making a category count means taking it out.
    if (counts)
        freeCategories.erase(key);
    else
        freeCategories.insert(key);
}

bool ChildChannelRules::Hides(std::string_view channelId) const {
    return hiddenChannels.contains(std::string(channelId));
}

// A category that was never listed counts, so a new one uses up the allowance until SetCounts
// exempts it.
bool ChildChannelRules::Counts(std::string_view category) const {
    return !freeCategories.contains(CategoryKey(category));
}
