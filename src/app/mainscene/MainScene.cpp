// MainScene: builds "MainApp" piece by piece.
#include "app/mainscene/MainScene.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

// Builds the main scene by running a fixed list of builders over one MainSceneParts, whose
// pointers start null and are filled along the way. RequireParts collects all the missing names
// before throwing, so a single error reads "list, router" rather than the first gap alone. The
// exception is not caught here: it leaves BuildMainScene, and the remaining builders do not run.
void RequireParts(const char* builder, std::initializer_list<NeededPart> needed) {
    std::string missing;
    for (const NeededPart& part : needed)
        if (!part.value) missing += std::string(missing.empty() ? "" : ", ") + part.name;
    if (missing.empty()) return;
    throw std::logic_error(std::string("[MainScene] ") + builder + " needs " + missing +
                           " from an earlier builder: check the order in BuildMainScene");
}

const std::vector<MainSceneBuilder>& MainSceneBuilders() {
    static const std::vector<MainSceneBuilder> builders = {
        {"BuildMainServices", BuildMainServices},   {"BuildMainCanvas", BuildMainCanvas},
        {"BuildChannelList", BuildChannelList},     {"BuildWebPanel", BuildWebPanel},
        {"WireChannelOpening", WireChannelOpening}, {"BuildParentEditing", BuildParentEditing},
        {"BuildParentEntry", BuildParentEntry},     {"BuildDeviceControls", BuildDeviceControls},
        {"BuildListTransfer", BuildListTransfer},   {"BuildWatchHistory", BuildWatchHistory},
        {"BuildChildren", BuildChildren},
        {"BuildPhoneControl", BuildPhoneControl},
    };
    return builders;
}

void BuildMainScene(eng::Scene&) {
    // Lives only for this call, so a builder must not keep a reference to it in a callback; it
    // copies the pointers it needs.
    MainSceneParts parts;
    for (const MainSceneBuilder& builder : MainSceneBuilders()) builder.build(parts);
    eng::Log::Info("[App] Scène MainApp construite.");
}
