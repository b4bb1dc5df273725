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
#include "parent/PinGuessGuard.h"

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
    // Tells the parent what happened: a wrong PIN, and while guessing is locked the time to wait.
    eng::Ref<eng::Text> feedbackText;
    std::string wrongPinMessage = "Code incorrect";
    // {0}: minutes, {1}: seconds.
    std::string lockedMessageFormat = "Réessaie dans {0}:{1:00}";

    // One of success or failure per check; changed after every change of the entry made by a key.
    eng::SceneEvent<> onPinSuccess;
    eng::SceneEvent<> onPinFailure;
    eng::SceneEvent<> onPinChanged;

    // Digits typed so far.
    const std::string& Entered() const { return _entered; }
    bool IsChecking() const { return _checking; }
    // Too many wrong PINs in a row: the keys are off until the lock ends.
    bool IsLocked() const { return _guard.IsLocked(); }
    // No PIN was stored or set for this run: the door expects the built-in one.
    bool IsUsingBuiltInPin() const { return _usingBuiltInPin; }

    void OnDigitPressed(int digit);
    void OnBackspace();
    void OnClear();
    void OpenPinPanel();
    void ClosePinPanel();
    // The expected PIN for this run (plain digits or the stored form); nothing is stored.
    void SetCorrectPin(const std::string& newPin);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void WarnOnDotCountMismatch() const;
    void TakeTypedKeys();
    // Starts the check of the entry unless one runs, guessing is locked or nothing was typed.
    void CheckEntry();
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
    void ShowFeedback(const std::string& text);
    // Keys and message follow the guessing lock: off with the time left while it runs.
    void FollowLock();
    eng::Routine Shake(float duration, float magnitude, int jitters);

    std::string _entered;
    eng::Vector2 _origAnchoredPos;
    bool _origPosCaptured = false;
    bool _checking = false;
    bool _usingBuiltInPin = true;
    PinGuessGuard _guard;
    // The whole seconds left that the message shows; 0 while no lock is shown.
    int _lockSecondsShown = 0;
};
