// PinDoorControllerTMP: typing, the dots, the check routine with its waits, the shake, and the
// expected PIN (built-in, stored in the preferences, or set for the run).
#include "parent/PinDoorControllerTMP.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "parent/PinCheck.h"
#include "parent/PinHash.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

namespace {

// A direction about `baseDegrees`, spread by up to 40 degrees either way.
Vector2 ShakeDirection(float baseDegrees) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
    const float radians = (baseDegrees + spread(generator)) * std::numbers::pi_v<float> / 180.0f;
    const Vector2 direction{std::cos(radians), std::sin(radians)};
    return direction.Magnitude() > 0.00001f ? direction : Vector2::zero;
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// The stored PIN is read before an unset length is derived, so that the length is the one of the PIN
// the door will expect (a 6-digit stored PIN must not be cut to the built-in PIN's 4 digits).
void PinDoorControllerTMP::Awake() {
    if (loadPinFromPrefs) LoadStoredPin();
    if (pinLength <= 0 && !correctPin.empty()) pinLength = static_cast<int>(correctPin.size());
    WarnOnDotCountMismatch();
    CaptureShakeRest();
    RefreshDots();
    _guard.Load();
    FollowLock();
}

void PinDoorControllerTMP::Update() {
    FollowLock();
    if (pinPanel && pinPanel->ActiveInHierarchy()) TakeTypedKeys();
}

// Digits typed on the keyboard count as their keys, Backspace as the backspace key, and Return
// checks a shorter entry (a longer stored PIN's door also opens by typing). A key of the keypad that
// has the keyboard's focus takes Return itself.
void PinDoorControllerTMP::TakeTypedKeys() {
    for (char typed : Input::InputString())
        if (typed >= '0' && typed <= '9') OnDigitPressed(typed - '0');
    if (Input::GetKeyDown(KeyCode::Backspace)) OnBackspace();
    EventSystem* system = EventSystem::Current();
    SceneObject* focused = system ? system->CurrentSelectedGameObject() : nullptr;
    const bool keyFocused = focused && focused->GetTransform()->IsChildOf(pinPanel->GetTransform());
    if (Input::GetKeyDown(KeyCode::Return) && !keyFocused) CheckEntry();
}

void PinDoorControllerTMP::CheckEntry() {
    if (_checking || _guard.IsLocked() || _entered.empty()) return;
    _checking = true;
    StartRoutine(CheckRoutine());
}

// A check under way keeps the keys off and shows its own outcome; its end follows the lock again.
void PinDoorControllerTMP::FollowLock() {
    if (_checking) return;
    const int secondsLeft = static_cast<int>(std::ceil(_guard.SecondsLeft()));
    if (secondsLeft == _lockSecondsShown) return;
    const bool lockEnded = secondsLeft == 0;
    _lockSecondsShown = secondsLeft;
    if (lockEnded) {
        ShowFeedback("");
        SetKeypadInteractable(true);
        return;
    }
    SetKeypadInteractable(false);
    ShowFeedback(Format(lockedMessageFormat, secondsLeft / 60, secondsLeft % 60));
}

void PinDoorControllerTMP::ShowFeedback(const std::string& text) {
    if (feedbackText) feedbackText->SetText(text);
}

// Deactivating the door's object stops its routines: a check cut short that way must not leave the
// keys locked or the entry full for the next time the door is shown. (Disabling only the component
// lets the check run on.)
void PinDoorControllerTMP::OnDisable() {
    if (!_checking || GameObject()->ActiveInHierarchy()) return;
    ResetEntry(true);
    EndCheck();
}

void PinDoorControllerTMP::WarnOnDotCountMismatch() const {
    if (!dotTexts.empty() && static_cast<int>(dotTexts.size()) != pinLength)
        Log::Warning(Format("PinDoorControllerTMP: dotTexts.Length ({0}) != pinLength ({1}).",
                            dotTexts.size(), pinLength));
}

void PinDoorControllerTMP::CaptureShakeRest() {
    if (!shakeTarget && pinPanel) shakeTarget = dynamic_cast<RectTransform*>(pinPanel->GetTransform());
    if (!shakeTarget) return;
    _origAnchoredPos = shakeTarget->AnchoredPosition();
    _origPosCaptured = true;
}

// A damaged stored value (neither digits nor the hashed form) would lock the parent out for good,
// so it is reported and the built-in PIN stays in force, as for an unreadable store.
void PinDoorControllerTMP::LoadStoredPin() {
    const std::string stored = plat::Prefs::Instance().GetString(prefsKey, "");
    if (stored.empty()) return;
    if (PinHash::DigitCount(stored) <= 0) {
        Log::Warning("[PinDoorControllerTMP] PIN enregistré illisible, PIN par défaut conservé.");
        return;
    }
    SetCorrectPin(stored);
}

void PinDoorControllerTMP::SetCorrectPin(const std::string& newPin) {
    correctPin = newPin;
    _usingBuiltInPin = false;
    if (pinLength > 0) return;
    const int digits =
        PinHash::IsHashedForm(newPin) ? PinHash::DigitCount(newPin) : static_cast<int>(newPin.size());
    pinLength = std::max(digits, 0);
}

void PinDoorControllerTMP::OnDigitPressed(int digit) {
    if (_checking || _guard.IsLocked() || static_cast<int>(_entered.size()) >= pinLength) return;
    if (_entered.empty()) ShowFeedback("");
    _entered.push_back(static_cast<char>('0' + std::clamp(digit, 0, 9)));
    RefreshDots();
    onPinChanged.Invoke();
    if (static_cast<int>(_entered.size()) == pinLength) CheckEntry();
}

void PinDoorControllerTMP::OnBackspace() {
    if (_checking || _entered.empty()) return;
    _entered.pop_back();
    RefreshDots();
    onPinChanged.Invoke();
}

void PinDoorControllerTMP::OnClear() {
    if (_checking) return;
    _entered.clear();
    RefreshDots();
    onPinChanged.Invoke();
}

void PinDoorControllerTMP::OpenPinPanel() {
    SetShown(pinPanel, true);
    ResetEntry(true);
    if (!_guard.IsLocked()) ShowFeedback("");
}

void PinDoorControllerTMP::ClosePinPanel() { SetShown(pinPanel, false); }

void PinDoorControllerTMP::RefreshDots() {
    for (size_t i = 0; i < dotTexts.size(); ++i)
        if (dotTexts[i]) dotTexts[i]->SetText(i < _entered.size() ? maskChar : std::string());
}

void PinDoorControllerTMP::ResetEntry(bool clear) {
    if (clear) _entered.clear();
    RefreshDots();
    PutShakeTargetAtRest();
}

void PinDoorControllerTMP::PutShakeTargetAtRest() {
    if (shakeTarget && _origPosCaptured) shakeTarget->SetAnchoredPosition(_origAnchoredPos);
}

void PinDoorControllerTMP::SetKeypadInteractable(bool interactable) {
    for (const Ref<Button>& button : digitButtons)
        if (button) button->SetInteractable(interactable);
    if (backspaceButton) backspaceButton->SetInteractable(interactable);
    if (clearButton) clearButton->SetInteractable(interactable);
}

Routine PinDoorControllerTMP::CheckRoutine() {
    co_await EndOfFrame();
    if (showCompletePinDelay > 0) co_await Seconds(showCompletePinDelay);
    SetKeypadInteractable(false);
    Task<bool> check = MatchesPinAsync(correctPin, _entered);
    const bool correct = co_await check;
    // Counted at once, so that leaving the app during the shake does not forget the wrong PIN.
    if (correct) {
        _guard.RecordRightPin();
    } else {
        _guard.RecordWrongPin();
    }
    Routine outcome = correct ? OnCorrectPin() : OnWrongPin();
    co_await std::move(outcome);
}

void PinDoorControllerTMP::EndCheck() {
    _checking = false;
    _lockSecondsShown = 0;
    SetKeypadInteractable(true);
    FollowLock();
}

Routine PinDoorControllerTMP::OnCorrectPin() {
    onPinSuccess.Invoke();
    ResetEntry(true);
    if (closeParentOnSuccess) SetShown(parentPanelToClose, false);
    if (successPanel) {
        if (openDelayOnSuccess > 0) co_await Seconds(openDelayOnSuccess);
        SetShown(successPanel, true);
    }
    EndCheck();
}

Routine PinDoorControllerTMP::OnWrongPin() {
    onPinFailure.Invoke();
    ShowFeedback(wrongPinMessage);
    if (ShouldShake()) {
        Routine shake = Shake(shakeDuration, shakeMagnitude, shakeJitters);
        co_await std::move(shake);
    }
    ResetEntry(clearOnError);
    if (closeDelayOnError > 0) co_await Seconds(closeDelayOnError);
    if (closeParentOnFailure) SetShown(parentPanelToClose, false);
    EndCheck();
}

bool PinDoorControllerTMP::ShouldShake() const {
    return playShakeOnError && shakeTarget && shakeDuration > 0 && shakeJitters > 0;
}

Routine PinDoorControllerTMP::Shake(float duration, float magnitude, int jitters) {
    if (!_origPosCaptured) {
        _origAnchoredPos = shakeTarget->AnchoredPosition();
        _origPosCaptured = true;
    }
    const float slice = duration / static_cast<float>(std::max(1, jitters));
    int step = 0;
    for (float elapsed = 0; elapsed < duration; elapsed += slice, ++step) {
        const Vector2 direction = ShakeDirection(step % 2 == 0 ? 0.0f : 180.0f);
        const float displacement = (1 - elapsed / duration) * magnitude;
        if (shakeTarget) shakeTarget->SetAnchoredPosition(_origAnchoredPos + direction * displacement);
        co_await Seconds(slice);
    }
    PutShakeTargetAtRest();
}
