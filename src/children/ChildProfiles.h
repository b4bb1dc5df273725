// ChildProfiles: the children who share the device — their ids, first names and engine-drawn avatars,
// who is watching now, and the names of each child's own keys in the preferences store.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Prefs;
}

// An avatar is an animal (or a shape) in a colour, both from small fixed sets, drawn by the engine.
enum class AvatarFigure { Fox, Cat, Owl, Bear, Rabbit, Fish, Star, Heart };
enum class AvatarColour { Red, Orange, Yellow, Green, Blue, Purple, Pink, Brown };

struct ChildAvatar {
    AvatarFigure figure = AvatarFigure::Fox;
    AvatarColour colour = AvatarColour::Orange;

    static constexpr int FIGURES = 8;
    static constexpr int COLOURS = 8;
    // French names for the settings ("Renard", "Orange"…), in the enums' order.
    static constexpr std::array<const char*, FIGURES> FIGURE_NAMES{"Renard", "Chat",  "Hibou",  "Ours",
                                                                   "Lapin",  "Poisson", "Étoile", "Cœur"};
    static constexpr std::array<const char*, COLOURS> COLOUR_NAMES{"Rouge",  "Orange", "Jaune", "Vert",
                                                                   "Bleu",   "Violet", "Rose",  "Marron"};

    // Stored as "<figure>:<colour>" by index ("0:1"); anything else reads as the default avatar.
    std::string ToText() const;
    static ChildAvatar FromText(std::string_view text);
    bool operator==(const ChildAvatar&) const = default;
};

struct ChildProfile {
    std::string id;    // "1", "2"… never reused on this device
    std::string name;  // the first name; "" for the first child of a device set up before profiles
    ChildAvatar avatar;

    bool operator==(const ChildProfile&) const = default;
};

// The profiles live in the process-wide preferences store (or the one given), read at each call:
// values change under the app (a parent's page on the home network, an import) and every change is
// told by Prefs::AddChangeListener. Main thread only.
//
// Keys: "Children.Ids" ("1,3,4", in the order the picker shows them), "Children.NextId",
// "Children.Active", "Children.SwitchWithoutPin", and per child "Child.<id>.Name" and
// "Child.<id>.Avatar". A child's own settings (allowance, bedtime, hidden channels, category rules)
// are the app's usual keys under the child's prefix (KeyPrefix). The first child — the one a device
// had before profiles — keeps today's key names with no prefix: a file of the earlier version is
// already the first child's, and nothing has to be copied on the way (no half-done migration).
class ChildProfiles {
public:
    static constexpr int MAX_CHILDREN = 8;
    static constexpr std::size_t MAX_NAME_BYTES = 64;
    static constexpr const char* FIRST_CHILD_ID = "1";
    static constexpr const char* PP_IDS = "Children.Ids";
    static constexpr const char* PP_NEXT_ID = "Children.NextId";
    static constexpr const char* PP_ACTIVE = "Children.Active";
    // 1: "Changer d'enfant sans code" — another child can be picked without the parent's PIN.
    static constexpr const char* PP_SWITCH_WITHOUT_PIN = "Children.SwitchWithoutPin";
    static constexpr const char* CHILD_KEY_ROOT = "Child.";

    ChildProfiles();  // the process-wide store
    explicit ChildProfiles(plat::Prefs& store);

    // Never empty: a device never set up has its first child, unnamed.
    std::vector<ChildProfile> All() const;
    std::optional<ChildProfile> Find(std::string_view id) const;
    // Two or more children: the app starts on "Qui regarde ?".
    bool NeedsPicker() const { return All().size() >= 2; }

    // The child watching now (the first when the stored one is gone).
    std::string ActiveId() const;
    bool SetActive(std::string_view id);
    bool SwitchWithoutPin() const;
    void SetSwitchWithoutPin(bool on);

    // A new child at the end of the list; nothing when MAX_CHILDREN are there or the name is blank.
    std::optional<std::string> Add(std::string_view name, ChildAvatar avatar);
    bool Rename(std::string_view id, std::string_view name);
    bool SetAvatar(std::string_view id, ChildAvatar avatar);
    // Deletes the child, every key of theirs and their watch history; the last child stays.
    bool Remove(std::string_view id);

    // "" for the first child, "Child.<id>." for the others; `key` under it.
    static std::string KeyPrefix(std::string_view id);
    static std::string Key(std::string_view id, std::string_view key);
    // Every key of the child's: their own settings (childkeys::ALL under their prefix), name and avatar.
    static std::vector<std::string> OwnKeys(std::string_view id);
    // Which child a changed key belongs to ("" when it is no child's), for change listeners.
    static std::string ChildOfKey(std::string_view key);

private:
    plat::Prefs& Store() const;
    std::vector<std::string> Ids() const;
    void StoreIds(const std::vector<std::string>& ids);
    plat::Prefs* _store;  // null: the process-wide store, looked up at each use
};
