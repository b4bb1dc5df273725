// AppQuitCountdown: the countdown routine, its messages and the quit sequence.
#include "device/AppQuitCountdown.h"

#include <algorithm>

#include "device/DeviceActions.h"
#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "platform/device/Device.h"

namespace {

// How long the process may take to end by itself after the quit request.
constexpr double EXIT_GRACE_SECONDS = 0.4;

plat::AndroidResult VibrateOnce(plat::AndroidSystem&) {
    plat::Device::Vibrate();
    return plat::AndroidResult::Ok();
}

}  // namespace

std::string AppQuitCountdown::Message(int seconds, bool withDepinHint) {
    if (!withDepinHint) return eng::Format(PLAIN_MESSAGE, seconds);
    return eng::Format(DEPIN_MESSAGE, seconds) + "\n\n" + DEPIN_HINT;
}

void AppQuitCountdown::ShowAndQuit() {
    if (_running.value) return;
    _running.value = true;
    ShowOverlay();
    StartRoutine(CountdownRoutine());
}

void AppQuitCountdown::CancelQuit() {
    if (_running.value)
        _running.value = false;  // the countdown hides the overlay at its next pass
    else
        HideOverlay();
}

eng::Routine AppQuitCountdown::CountdownRoutine() {
    if (IsAndroidDevice() && vibrateOnStart) GuardedAndroidCall(VibrateOnce);
    PrepareCancelButton();
    bool withDepinHint = HandleLockTask();
    for (int left = std::max(1, countdownSeconds);; --left) {
        if (!_running.value) {
            HideOverlay();
            co_return;
        }
        if (left <= 0) {
            co_await QuitSequence();
            co_return;
        }
        if (label) label->SetText(Message(left, withDepinHint));
        co_await eng::RealSeconds(1);
    }
}

// On Android: a lock is released at once; a pin stays, and the message tells how to release it.
bool AppQuitCountdown::HandleLockTask() const {
    if (!IsAndroidDevice()) return false;
    plat::LockTaskState state = ReadLockTaskState();
    if (state == plat::LockTaskState::Locked)
        GuardedAndroidCall([](plat::AndroidSystem& android) { return android.StopLockTask(); });
    return state == plat::LockTaskState::Pinned && showDepinInstruction;
}

void AppQuitCountdown::PrepareCancelButton() {
    if (!cancelButton) return;
    cancelButton->GameObject()->SetActive(allowCancel);
    if (!allowCancel) return;
    cancelButton->onClick.RemoveAllListeners();
    cancelButton->onClick.AddListener(this, &AppQuitCountdown::CancelQuit);
}

void AppQuitCountdown::ShowOverlay() const {
    if (!overlay) return;
    overlay->GameObject()->SetActive(true);
    overlay->alpha = 1;
    overlay->blocksRaycasts = true;
    overlay->interactable = true;
}

void AppQuitCountdown::HideOverlay() const {
    if (!overlay) return;
    overlay->alpha = 0;
    overlay->blocksRaycasts = false;
    overlay->interactable = false;
    overlay->GameObject()->SetActive(false);
}

// Every Android step is guarded and silent; the sequence always goes on.
eng::Routine AppQuitCountdown::QuitSequence() {
    if (!IsAndroidDevice()) {
        RequestAppQuit();
        co_return;
    }
    if (ReadLockTaskState() == plat::LockTaskState::Locked)
        GuardedAndroidCall([](plat::AndroidSystem& android) { return android.StopLockTask(); });
    if (GuardedAndroidCall([](plat::AndroidSystem& android) { return android.FinishAndRemoveTask(); }))
        GuardedAndroidCall([](plat::AndroidSystem& android) { return android.Finish(); });
    RequestAppQuit();
    co_await eng::RealSeconds(EXIT_GRACE_SECONDS);
    if (!forceKillIfStillPinned || ReadLockTaskState() == plat::LockTaskState::None) co_return;
    // Still pinned: end the process through the virtual machine.
    GuardedAndroidCall([](plat::AndroidSystem& android) { return android.SystemExit(0); });
}
