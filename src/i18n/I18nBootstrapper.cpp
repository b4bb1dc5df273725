// I18nBootstrapper: the start-up run, the throttled stage display and the scene change.
#include "i18n/I18nBootstrapper.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/core/ScopedFlag.h"
#include "engine/core/Time.h"

namespace Velmora::I18n {

// Drives the start-up screen with two routines. Run waits for the manager's load, the optional
// refresh and the pause, then loads the next scene. DisplayLoop copies the queued progress and
// stage to the widgets, leaving each on screen for the minimum time. OnProgress, called by the
// manager's event, only overwrites the queue and starts the loop if none is running, so stages
// that arrive in quick succession are skipped rather than lined up.
void I18nBootstrapper::OnEnable() {
    auto* manager = TranslationManager::Instance();
    if (!manager) return;
    _subscribed = manager;
    _progressListener = manager->OnProgressChanged.AddListener(
        [this](float progress, const std::string& stage) { OnProgress(progress, stage); });
}

void I18nBootstrapper::OnDisable() {
    // Uses the manager remembered in OnEnable, so the listener is removed from the same object it
    // was added to.
    if (auto* manager = _subscribed.Get()) manager->OnProgressChanged.RemoveListener(_progressListener);
    _subscribed = nullptr;
}

void I18nBootstrapper::Start() {
    _lastShownTime = eng::Time::time;
    SetUI(0, "Starting i18n…");
    StartRoutine(Run());
}

void I18nBootstrapper::OnProgress(float progress, const std::string& stage) {
    _queuedStage = stage;
    _queuedProgress = std::clamp(progress, 0.0f, 1.0f);
    if (!_throttleActive) StartRoutine(DisplayLoop());
}

eng::Routine I18nBootstrapper::Run() {
    eng::Ref<TranslationManager> manager = TranslationManager::Instance();
    if (!manager) {
        SetUI(0, "TranslationManager missing");
        co_return;
    }
    // The manager runs its own routines, so they go on even if this screen goes away first.
    eng::RoutineHandle init = manager->StartRoutine(manager->InitializeRoutine());
    co_await init;
    // The Ref is tested again because the manager may have been destroyed during the wait.
    if (refreshRemoteAfterReady && manager) {
        eng::RoutineHandle refresh = manager->StartRoutine(manager->RefreshFromRemoteRoutine());
        co_await refresh;
    }
    if (postSuccessPauseSeconds > 0) co_await eng::Seconds(postSuccessPauseSeconds);
    if (!loadNextSceneAfter || nextSceneName.empty()) co_return;
    auto load = eng::SceneManager::LoadSceneAsync(
        nextSceneName, loadAdditive ? eng::LoadSceneMode::Additive : eng::LoadSceneMode::Single);
    co_await load;
}

eng::Routine I18nBootstrapper::DisplayLoop() {
    eng::ScopedFlag running(_throttleActive);
    while (true) {
        double since = eng::Time::time - _lastShownTime;
        // With a minimum of 0.25 and 0.1 already passed, this waits 0.15. The queue is read after
        // the wait, so the newest stage is the one shown.
        if (since < minStageDisplaySeconds) co_await eng::Seconds(minStageDisplaySeconds - since);
        float shown = _queuedProgress;
        SetUI(shown, _queuedStage);
        _lastShownTime = eng::Time::time;
        co_await eng::NextFrame();
        // Ends only if 1 was shown and is still queued a frame later; a refresh that has queued
        // 0.2 meanwhile keeps the loop going.
        if (shown >= 1.0f && _queuedProgress >= 1.0f) break;
    }
}

void I18nBootstrapper::SetUI(float progress, const std::string& message) {
    _shownProgress = std::clamp(progress, 0.0f, 1.0f);
    _shownStatus = message;
    if (progressSlider) progressSlider->SetValue(_shownProgress);
    if (statusText) statusText->SetText(_shownStatus);
}

}  // namespace Velmora::I18n
