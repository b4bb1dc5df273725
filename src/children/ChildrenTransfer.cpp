// ChildrenTransfer: the carried keys with their types and ranges, the section's shape, and the merge by
// first name.
#include "children/ChildrenTransfer.h"

#include <algorithm>

#include "children/ChildKeys.h"
#include "engine/core/Text.h"
#include "platform/prefs/Prefs.h"

namespace {

// A carried setting: an integer within its range, or a text (lines of ids or names) of bounded size.
struct Carried {
    const char* key;
    bool isText;
    // Both bounds are inclusive and apply to integers only; the text rows leave them at 0.
    int min;
    int max;
};

// Applied to each text setting when a file is read; a longer text is refused, not cut.
constexpr std::size_t MAX_TEXT_BYTES = 64 * 1024;

// Gather, ReadChild and StoreSettings all work from this one table, so a row added here is
// exported, accepted and cleared alike. The day's running state (remaining seconds, extra time,
// pause, dates) is not in it and stays with the device. The list is built once and never changed,
// which keeps FindCarried's pointers valid.
const std::vector<Carried>& CarriedSettings() {
    static const std::vector<Carried> carried = [] {
        std::vector<Carried> list{{childkeys::ALLOWANCE_ENABLED, false, 0, 1},
                                  {childkeys::ALLOWANCE_HOURS, false, 0, 24},
                                  {childkeys::ALLOWANCE_MINUTES, false, 0, 59},
                                  {childkeys::SAME_EVERY_DAY, false, 0, 1},
                                  {childkeys::BEDTIME_ENABLED, false, 0, 1},
                                  {childkeys::BEDTIME_FROM, false, 0, 24 * 60 - 1},
                                  {childkeys::BEDTIME_TO, false, 0, 24 * 60 - 1},
                                  {childkeys::HIDDEN_CHANNELS, true, 0, 0},
                                  {childkeys::FREE_CATEGORIES, true, 0, 0}};
        for (const char* day : childkeys::WEEKDAY_MINUTES) list.push_back({day, false, 0, 24 * 60});
        return list;
    }();
    return carried;
}

const Carried* FindCarried(const std::string& key) {
    for (const Carried& carried : CarriedSettings())
        if (key == carried.key) return &carried;
    return nullptr;
}

std::optional<ChildrenTransfer::Value> ReadValue(const Carried& carried, const nlohmann::json& value) {
    if (carried.isText) {
        if (!value.is_string() || value.get_ref<const std::string&>().size() > MAX_TEXT_BYTES) return std::nullopt;
        return value.get<std::string>();
    }
    // true and 30.0 are refused as well, being no JSON integers.
    if (!value.is_number_integer()) return std::nullopt;
    // Compared as long long before the cast, so a number too big for int is refused instead of
    // wrapping into the range.
    const auto number = value.get<long long>();
    if (number < carried.min || number > carried.max) return std::nullopt;
    return static_cast<int>(number);
}

// `alone`: the file's only child, who may be unnamed (a device that never had several).
std::optional<ChildrenTransfer::Child> ReadChild(const nlohmann::json& entry, bool alone, std::string& error) {
    const auto name = entry.is_object() ? entry.find("name") : entry.end();
    // The object test comes first because name may be dereferenced only when the entry is an
    // object that has the key. Length is measured before trimming, and a name that is too long is
    // refused here rather than shortened as CleanName would do.
    if (!entry.is_object() || name == entry.end() || !name->is_string() ||
        (!alone && eng::text::IsBlank(name->get_ref<const std::string&>())) ||
        name->get_ref<const std::string&>().size() > ChildProfiles::MAX_NAME_BYTES) {
        error = "Enfant refusé : un prénom manque ou est trop long";
        return std::nullopt;
    }
    ChildrenTransfer::Child child{eng::text::Trim(name->get<std::string>()), {}, {}};
    const auto avatar = entry.find("avatar");
    if (avatar != entry.end()) {
        // FromText turns bad text into the default avatar without a word, so the text is converted
        // back and compared: "9:9" comes back as "0:1" and is refused, as is "07:1", which comes
        // back as "7:1".
        if (!avatar->is_string() || ChildAvatar::FromText(avatar->get<std::string>()).ToText() != avatar->get<std::string>()) {
            error = "Enfant « " + child.name + " » : avatar refusé";
            return std::nullopt;
        }
        child.avatar = ChildAvatar::FromText(avatar->get<std::string>());
    }
    const auto settings = entry.find("settings");
    if (settings == entry.end()) return child;
    if (!settings->is_object()) {
        error = "Enfant « " + child.name + " » : réglages illisibles";
        return std::nullopt;
    }
    for (const auto& [key, value] : settings->items()) {
        // An unknown key is refused just like a value out of range, and that refuses the whole
        // file, since Parse stops at the first bad child.
        const Carried* carried = FindCarried(key);
        std::optional<ChildrenTransfer::Value> read = carried ? ReadValue(*carried, value) : std::nullopt;
        if (!read) {
            error = "Enfant « " + child.name + " » : réglage « " + key + " » refusé";
            return std::nullopt;
        }
        child.settings.emplace_back(key, std::move(*read));
    }
    return child;
}

void StoreSettings(plat::Prefs& store, const std::string& id, const ChildrenTransfer::Child& child) {
    // Everything carried is cleared first, so a setting the file leaves out becomes unset instead
    // of keeping this device's old value. Keys outside the table are untouched.
    for (const Carried& carried : CarriedSettings()) store.DeleteKey(ChildProfiles::Key(id, carried.key));
    for (const auto& [key, value] : child.settings) {
        const std::string stored = ChildProfiles::Key(id, key);
        if (const int* number = std::get_if<int>(&value))
            store.SetInt(stored, *number);
        else
            store.SetString(stored, std::get<std::string>(value));
    }
}

}  // namespace

nlohmann::json ChildrenTransfer::Gather(plat::Prefs& store) {
    nlohmann::json children = nlohmann::json::array();
    for (const ChildProfile& child : ChildProfiles(store).All()) {
        nlohmann::json settings = nlohmann::json::object();
        for (const Carried& carried : CarriedSettings()) {
            const std::string key = ChildProfiles::Key(child.id, carried.key);
            // Unset keys are left out of the file, so they are unset after an import too.
            if (!store.HasKey(key)) continue;
            if (carried.isText)
                settings[carried.key] = store.GetString(key);
            else
                settings[carried.key] = std::clamp(store.GetInt(key), carried.min, carried.max);
        }
        children.push_back({{"name", child.name}, {"avatar", child.avatar.ToText()}, {"settings", settings}});
    }
    return {{"list", children}, {"switchWithoutPin", ChildProfiles(store).SwitchWithoutPin() ? 1 : 0}};
}

std::optional<ChildrenTransfer::Plan> ChildrenTransfer::Parse(const nlohmann::json& section, std::string& error) {
    const auto list = section.is_object() ? section.find("list") : section.end();
    // An empty list passes; Apply then changes only the switch setting.
    if (list == section.end() || !list->is_array() || list->size() > static_cast<std::size_t>(ChildProfiles::MAX_CHILDREN)) {
        error = "Fichier refusé : la liste des enfants est illisible";
        return std::nullopt;
    }
    Plan plan;
    for (const auto& entry : *list) {
        // Nothing has been stored at this point, so a bad entry anywhere in the list leaves the
        // device as it was.
        std::optional<Child> child = ReadChild(entry, list->size() == 1, error);
        if (!child) return std::nullopt;
        plan.children.push_back(std::move(*child));
    }
    const auto without = section.find("switchWithoutPin");
    // Missing, or anything but the integer 1, reads as off, so the PIN stays required.
    plan.switchWithoutPin = without != section.end() && without->is_number_integer() && *without == 1;
    return plan;
}

int ChildrenTransfer::Apply(const Plan& plan, plat::Prefs& store) {
    ChildProfiles profiles(store);
    int changed = 0;
    for (const Child& child : plan.children) {
        // Read again for each child, because the turn before may have added or renamed one. Two
        // entries with the same name therefore end up on one child, the later settings winning.
        const auto existing = profiles.All();
        auto same = std::find_if(existing.begin(), existing.end(), [&](const ChildProfile& profile) {
            return eng::text::EqualsIgnoreCase(profile.name, child.name);
        });
        std::optional<std::string> id;
        // ReadChild lets an empty name through only when the file has a single child.
        if (child.name.empty()) {
            id = existing.front().id;  // the unnamed child of a device that had one: settings only
        } else if (same != existing.end()) {
            id = same->id;
        } else if (existing.size() == 1 && existing.front().name.empty()) {
            // A device with just its unnamed child gives that place to the first named entry:
            // importing A and B there makes A child "1" and adds B as a new child. After the
            // rename this branch no longer applies.
            id = existing.front().id;
            profiles.Rename(*id, child.name);
        } else {
            id = profiles.Add(child.name, child.avatar);
        }
        // Skips rather than stops: later entries may still match children who are already here.
        if (!id) continue;  // no room left
        profiles.SetAvatar(*id, child.avatar);
        StoreSettings(store, *id, child);
        ++changed;
    }
    profiles.SetSwitchWithoutPin(plan.switchWithoutPin);
    // Lower than the number of children in the plan when some found no room.
    return changed;
}
