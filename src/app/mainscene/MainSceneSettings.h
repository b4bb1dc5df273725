// MainSceneSettings: the builder of the parent settings canvas — global masking, kiosk mode, the PIN change
// and the PIN bypass, and empty blocks for the screen time and the quit button.
#pragma once

namespace eng {
class Button;
class SceneObject;
}  // namespace eng

struct MainSceneParts;
class PinDoorControllerTMP;

// The two ways into parent mode the bypass switch chooses between.
struct ParentEntryButtons {
    eng::Button* withPin = nullptr;
    eng::Button* withoutPin = nullptr;
};

// The hidden settings canvas; fills parts.screenTimeSection and parts.quitSection.
eng::SceneObject* BuildSettingsCanvas(MainSceneParts& parts, PinDoorControllerTMP& door,
                                      const ParentEntryButtons& entries);
