// DefaultPinPrompt: after the door opened with the built-in PIN, which every installation shares, asks the
// parent to choose their own — a prompt whose buttons lead to the PIN change or put it off until next time.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "parent/PinDoorControllerTMP.h"

class DefaultPinPrompt : public eng::Behaviour {
public:
    eng::Ref<PinDoorControllerTMP> pinDoor;
    // Shown after a correct built-in PIN; hidden by either button, once a PIN is chosen, or when parent
    // mode ends.
    eng::Ref<eng::SceneObject> prompt;
    eng::Ref<eng::Button> changeButton;
    eng::Ref<eng::Button> laterButton;
    // The screen with the PIN change, shown by the change button.
    eng::Ref<eng::SceneObject> pinChangeScreen;

    void Awake() override;
    void Update() override;

private:
    void OnPinAccepted();
    void OpenPinChange();
    void Hide();
};
