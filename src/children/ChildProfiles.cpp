// ChildProfiles: the stored list of children, their names and avatars, the child watching now, and
// the naming of every child's own keys.
#include "children/ChildProfiles.h"

#include <algorithm>

#include "children/ChildKeys.h"
#include "engine/core/Text.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"

namespace {

constexpr const char* NAME_KEY = "Name";
constexpr const char* AVATAR_KEY = "Avatar";

// "Child.<id>." whatever the child: a profile's own keys are new, none has a name from before.
std::string ProfileKey(std::string_view id, std::string_view name) {
    // Unlike Key, this gives the first child a prefix as well: their name is under "Child.1.Name",
    // while their allowance stays under plain "ScreenTime.Hours".
    return std::string(ChildProfiles::CHILD_KEY_ROOT) + std::string(id) + "." + std::string(name);
}

// A first name as typed: trimmed, cut at MAX_NAME_BYTES on a character boundary.
std::string CleanName(std::string_view name) {
    std::string clean = eng::text::Trim(name);
    if (clean.size() <= ChildProfiles::MAX_NAME_BYTES) return clean;
    // clean[end] is the first byte to be cut off. While it is a UTF-8 continuation byte the cut
    // would split a character, so it moves back: with a two-byte "é" at bytes 63 and 64, end goes
    // from 64 to 63 and the whole letter is dropped.
    std::size_t end = ChildProfiles::MAX_NAME_BYTES;
    while (end > 0 && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) --end;
    return clean.substr(0, end);
}

// One to six digits with no leading zero, so each number has a single spelling ("01" is refused)
// and std::stoi in Add cannot overflow.
bool IsId(std::string_view text) {
    return !text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    }) && text[0] != '0';
}

// Reads an index below count, or gives -1. Two digits at most keep std::stoi in range.
int IndexIn(std::string_view text, int count) {
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return -1;
    const int value = std::stoi(std::string(text));
    return value < count ? value : -1;
}

}  // namespace

std::string ChildAvatar::ToText() const {
    return std::to_string(static_cast<int>(figure)) + ":" + std::to_string(static_cast<int>(colour));
}

ChildAvatar ChildAvatar::FromText(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    // One bad half discards both: "3:4" is a blue bear, but "3:9" gives the default avatar, since
    // 9 is not below COLOURS.
    const int figure = IndexIn(text.substr(0, colon), FIGURES);
    const int colour = IndexIn(text.substr(colon + 1), COLOURS);
    if (figure < 0 || colour < 0) return {};
    return {static_cast<AvatarFigure>(figure), static_cast<AvatarColour>(colour)};
}

ChildProfiles::ChildProfiles() : _store(nullptr) {}

ChildProfiles::ChildProfiles(plat::Prefs& store) : _store(&store) {}

// Looked up at each call, so a default-constructed object holds no pointer to the process-wide
// store.
plat::Prefs& ChildProfiles::Store() const { return _store ? *_store : plat::Prefs::Instance(); }

// Reads the stored list defensively: malformed ids, repeats and those past MAX_CHILDREN are
// skipped, so "1,x,3,3" gives 1 and 3. The result has at least one id, which ActiveId and Remove
// rely on when they call front().
std::vector<std::string> ChildProfiles::Ids() const {
    std::vector<std::string> ids;
    for (const auto& part : eng::text::Split(Store().GetString(PP_IDS), U','))
        if (IsId(part) && std::find(ids.begin(), ids.end(), part) == ids.end() &&
            ids.size() < static_cast<std::size_t>(MAX_CHILDREN))
            ids.push_back(part);
    if (ids.empty()) ids.push_back(FIRST_CHILD_ID);
    return ids;
}

void ChildProfiles::StoreIds(const std::vector<std::string>& ids) { Store().SetString(PP_IDS, eng::text::Join(ids, ",")); }

std::vector<ChildProfile> ChildProfiles::All() const {
    std::vector<ChildProfile> children;
    // Find checks the id against the same stored list, so it has a value here as long as the store
    // does not change between the two reads.
    for (const auto& id : Ids()) children.push_back(*Find(id));
    return children;
}

std::optional<ChildProfile> ChildProfiles::Find(std::string_view id) const {
    const auto ids = Ids();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return std::nullopt;
    return ChildProfile{std::string(id), Store().GetString(ProfileKey(id, NAME_KEY)),
                        ChildAvatar::FromText(Store().GetString(ProfileKey(id, AVATAR_KEY)))};
}

// A stored id that is no longer listed falls back to the first child; the stored value itself is
// not corrected here.
std::string ChildProfiles::ActiveId() const {
    const std::string stored = Store().GetString(PP_ACTIVE);
    return Find(stored) ? stored : Ids().front();
}

bool ChildProfiles::SetActive(std::string_view id) {
    if (!Find(id)) return false;
    // Picking the child who is already active writes nothing.
    if (Store().GetString(PP_ACTIVE) != id) Store().SetString(PP_ACTIVE, id);
    return true;
}

bool ChildProfiles::SwitchWithoutPin() const { return Store().GetInt(PP_SWITCH_WITHOUT_PIN, 0) == 1; }

void ChildProfiles::SetSwitchWithoutPin(bool on) { Store().SetInt(PP_SWITCH_WITHOUT_PIN, on ? 1 : 0); }

std::optional<std::string> ChildProfiles::Add(std::string_view name, ChildAvatar avatar) {
    const std::string clean = CleanName(name);
    auto ids = Ids();
    // Refusals come before the counter moves, so a failed add uses up no id.
    if (clean.empty() || ids.size() >= static_cast<std::size_t>(MAX_CHILDREN)) return std::nullopt;
    // Ids are never reused: a new child never finds a deleted one's keys or history.
    int next = std::max(Store().GetInt(PP_NEXT_ID, 2), 2);
    // The counter can lag behind the list, so the ids in use push it up: with ids 1 and 5 and a
    // counter of 2, the new child gets 6.
    for (const auto& id : ids) next = std::max(next, std::stoi(id) + 1);
    const std::string id = std::to_string(next);
    // The counter is stored first and the list last. Stopping in between wastes a number but never
    // lists a child whose name is not yet stored.
    Store().SetInt(PP_NEXT_ID, next + 1);
    Store().SetString(ProfileKey(id, NAME_KEY), clean);
    Store().SetString(ProfileKey(id, AVATAR_KEY), avatar.ToText());
    ids.push_back(id);
    StoreIds(ids);
    return id;
}

// The name is cleaned as in Add, and a blank one is refused. Nothing here prevents two children
// from having the same name.
bool ChildProfiles::Rename(std::string_view id, std::string_view name) {
    const std::string clean = CleanName(name);
    if (clean.empty() || !Find(id)) return false;
    Store().SetString(ProfileKey(id, NAME_KEY), clean);
    return true;
}

bool ChildProfiles::SetAvatar(std::string_view id, ChildAvatar avatar) {
    if (!Find(id)) return false;
    Store().SetString(ProfileKey(id, AVATAR_KEY), avatar.ToText());
    return true;
}

bool ChildProfiles::Remove(std::string_view id) {
    auto ids = Ids();
    auto found = std::find(ids.begin(), ids.end(), id);
    // Refusing the last child keeps ids.front() valid below.
    if (found == ids.end() || ids.size() == 1) return false;
    const std::string removed(id);
    ids.erase(found);
    // The list first: a kill on the way leaves keys of nobody, never a child without settings.
    StoreIds(ids);
    // ids no longer holds the removed child, so the first of those who remain takes over.
    if (Store().GetString(PP_ACTIVE) == removed) Store().SetString(PP_ACTIVE, ids.front());
    // For the first child these include the keys with no prefix, such as "Bedtime.From".
    for (const auto& key : OwnKeys(removed)) Store().DeleteKey(key);
    Store().WatchHistory().ClearChild(removed);
    return true;
}

std::string ChildProfiles::KeyPrefix(std::string_view id) {
    if (id == FIRST_CHILD_ID) return "";
    return std::string(CHILD_KEY_ROOT) + std::string(id) + ".";
}

std::string ChildProfiles::Key(std::string_view id, std::string_view key) { return KeyPrefix(id) + std::string(key); }

// Built from the id alone, without reading the store, so it also works once the child has left the
// list, as in Remove. A setting missing from childkeys::ALL would survive its child's removal.
std::vector<std::string> ChildProfiles::OwnKeys(std::string_view id) {
    std::vector<std::string> keys;
    for (const char* name : childkeys::ALL) keys.push_back(Key(id, name));
    keys.push_back(ProfileKey(id, NAME_KEY));
    keys.push_back(ProfileKey(id, AVATAR_KEY));
    return keys;
}

// "Child.3.Name" gives "3", and "ScreenTime.Hours" gives "1" because only the first child's
// settings have no prefix. "Children.Ids" gives "": it does not begin with "Child.", dot included.
// The id's form is checked, not whether such a child is listed.
std::string ChildProfiles::ChildOfKey(std::string_view key) {
    if (key.starts_with(CHILD_KEY_ROOT)) {
        const std::string_view rest = key.substr(std::string_view(CHILD_KEY_ROOT).size());
        const std::size_t dot = rest.find('.');
        if (dot != std::string_view::npos && IsId(rest.substr(0, dot))) return std::string(rest.substr(0, dot));
        return "";
    }
    for (const char* name : childkeys::ALL)
        if (key == name) return FIRST_CHILD_ID;
    return "";
}
