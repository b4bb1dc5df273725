// TranslationsScene: the translation manager (kept across scenes) and its start-up screen, which
// goes on to the content sync once the texts are ready.
#include <cmath>

#include "app/AppSettings.h"
#include "app/StartupScenes.h"
#include "app/StartupScreen.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "i18n/I18nBootstrapper.h"
#include "i18n/TranslationManager.h"

using namespace eng;
using Velmora::I18n::I18nBootstrapper;
using Velmora::I18n::TranslationManager;

// Creates the translation manager on an object of its own, apart from the start-up screen that
// carries the bootstrapper. The manager gets the address and network limits, the bootstrapper the
// widgets and the next scene's name.
void BuildTranslationsScene(Scene&) {
    const AppSettings& settings = CurrentAppSettings();
    auto* manager = SceneObject::Create("TranslationManager")->AddComponent<TranslationManager>();
    manager->remoteUrl = settings.ContentUrl("tavolin_translate.json");
    // The manager takes whole seconds, so the budget is rounded up: 2.5 becomes 3, and a fraction
    // such as 0.4 becomes 1 instead of 0.
    manager->remoteTimeoutSeconds = static_cast<int>(std::ceil(settings.startupNetworkBudgetSeconds));
    manager->remoteBudget = settings.startupNetworkBudget;

    StartupScreen screen = BuildStartupScreen("Chargement des traductions…");
    auto* bootstrapper = screen.root->AddComponent<I18nBootstrapper>();
    bootstrapper->progressSlider = screen.progress;
    bootstrapper->statusText = screen.status;
    bootstrapper->nextSceneName = scenes::CONTENT_SYNC;
    bootstrapper->postSuccessPauseSeconds = 0.3f;
    Log::Info("[App] Scène Translations construite.");
}
