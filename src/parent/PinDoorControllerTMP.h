// PinDoorControllerTMP: the PIN keypad — dots, digit keys, backspace and clear; the last digit starts
// a check that opens the door (success event and panel) or refuses it (failure event, shake, reset).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class PinDoorControllerTMP : public eng::Behaviour {
public:
    // The expected PIN: digits, or the stored hashed form. Replaced at creation by a stored PIN.
    std::string correctPin = "5870";
    // Digits of an entry; 0 or less: the length of the expected PIN.
    int pinLength = 4;
    eng::Ref<eng::SceneObject> pinPanel;
    eng::Ref<eng::SceneObject> successPanel;
    eng::Ref<eng::SceneObject> parentPanelToClose;
    std::vector<eng::Ref<eng::Text>> dotTexts;
    std::vector<eng::Ref<eng::Button>> digitButtons;
    eng::Ref<eng::Button> backspaceButton;
    eng::Ref<eng::Button> clearButton;
    std::string maskChar = "•";
    float closeDelayOnError = 0.2f;
    float openDelayOnSuccess = 0.1f;
    bool clearOnError = true;
    bool closeParentOnSuccess = true;
    bool closeParentOnFailure = true;
    float showCompletePinDelay = 0.08f;
    bool playShakeOnError = true;
    // What shakes; when unset, the rectangle of pinPanel.
    eng::Ref<eng::RectTransform> shakeTarget;
    float shakeDuration = 0.35f;
    float shakeMagnitude = 18;
    int shakeJitters = 10;
    bool loadPinFromPrefs = true;
    std::string prefsKey = "PinDoor.PIN";

    // One of success or failure per check; changed after every change of the entry made by a key.
    eng::SceneEvent<> onPinSuccess;
    eng::SceneEvent<> onPinFailure;
    eng::SceneEvent<> onPinChanged;

    // Digits typed so far.
    const std::string& entered() const { return _entered; }
    bool IsChecking() const { return _checking; }

    void OnDigitPressed(int digit);
    void OnBackspace();
    void OnClear();
    void OpenPinPanel();
    void ClosePinPanel();
    // The expected PIN for this run (plain digits or the stored form); nothing is stored.
    void SetCorrectPin(const std::string& newPin);

    void Awake() override;
    void OnDisable() override;

private:
    void WarnOnDotCountMismatch() const;
    void CaptureShakeRest();
    void LoadStoredPin();
    void RefreshDots();
    void ResetEntry(bool clear);
    void PutShakeTargetAtRest();
    void SetKeypadInteractable(bool interactable);
    eng::Routine CheckRoutine();
    eng::Routine OnCorrectPin();
    eng::Routine OnWrongPin();
    // The keys come back and the next entry can be checked.
    void EndCheck();
    bool ShouldShake() const;
    eng::Routine Shake(float duration, float magnitude, int jitters);

    std::string _entered;
    eng::Vector2 _origAnchoredPos;
    bool _origPosCaptured = false;
    bool _checking = false;
};
