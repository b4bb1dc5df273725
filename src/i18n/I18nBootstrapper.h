// I18nBootstrapper: the start-up translation screen. Runs the manager's start-up load, shows its stages
// at a readable pace, optionally refreshes from the server, then loads the next scene.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "i18n/TranslationManager.h"

namespace Velmora::I18n {

class I18nBootstrapper : public eng::Behaviour {
public:
    // Optional: the progress, 0 to 1.
    eng::Ref<eng::Slider> progressSlider;
    // Optional: the stage text.
    eng::Ref<eng::RichText> statusText;
    bool refreshRemoteAfterReady = false;
    bool loadNextSceneAfter = true;
    std::string nextSceneName;
    bool loadAdditive = false;
    float minStageDisplaySeconds = 0.25f;
    float postSuccessPauseSeconds = 1.0f;

    // What the screen shows: the progress (0..1) and the stage text.
    float ShownProgress() const { return _shownProgress; }
    const std::string& ShownStatus() const { return _shownStatus; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnProgress(float progress, const std::string& stage);
    eng::Routine Run();
    eng::Routine DisplayLoop();
    void SetUI(float progress, const std::string& message);

    eng::Ref<TranslationManager> _subscribed;
    eng::ListenerId _progressListener = 0;
    double _lastShownTime = 0;
    float _queuedProgress = 0;
    std::string _queuedStage;
    bool _throttleActive = false;
    float _shownProgress = 0;
    std::string _shownStatus;
};

}  // namespace Velmora::I18n
