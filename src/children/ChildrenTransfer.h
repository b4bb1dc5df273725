// ChildrenTransfer: the children and their settings in the parent's export file — first names,
// avatars, "Changer d'enfant sans code", and each child's allowance, day-by-day minutes, bedtime hours,
// hidden channels and free categories. Never the PIN, nor today's state (time left, extra time, a
// pause, a night under way): those belong to the device the file came from.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "children/ChildProfiles.h"

namespace plat {
class Prefs;
}

class ChildrenTransfer {
public:
    // The file's section holding them.
    static constexpr const char* SECTION = "children";

    using Value = std::variant<int, std::string>;
    struct Child {
        std::string name;
        ChildAvatar avatar;
        // Setting key names (no prefix) and values, each checked.
        std::vector<std::pair<std::string, Value>> settings;
    };
    struct Plan {
        std::vector<Child> children;
        bool switchWithoutPin = false;
    };

    // The device's children as the section holds them.
    static nlohmann::json Gather(plat::Prefs& store);
    // Checks every entry; nothing with a French `error` naming the refused one.
    static std::optional<Plan> Parse(const nlohmann::json& section, std::string& error);
    // A child of the same first name (letter case ignored) takes the imported avatar and settings; the
    // others are added while there is room (an unnamed first child takes the first of them); children
    // of the device that the file does not name stay as they are. A file's only child may be unnamed
    // (a device that never had several): their settings go to the first child. The number of
    // children changed.
    static int Apply(const Plan& plan, plat::Prefs& store);
};
