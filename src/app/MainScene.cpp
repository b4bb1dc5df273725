// MainScene: builds "MainApp" piece by piece.
#include "app/MainScene.h"

#include "engine/core/Log.h"

// Assembles the main scene by passing one MainSceneParts through the builders in turn;
// BuildListTransfer needs quitSection filled by then, so it comes late.
void BuildMainScene(eng::Scene&) {
    MainSceneParts parts;
    BuildMainServices(parts);
    BuildMainCanvas(parts);
    BuildChannelList(parts);
    BuildWebPanel(parts);
    WireChannelOpening(parts);
    BuildParentEditing(parts);
    BuildParentEntry(parts);
    BuildDeviceControls(parts);
    BuildListTransfer(parts);
    eng::Log::Info("[App] Scène MainApp construite.");
}
