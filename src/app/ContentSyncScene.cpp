// ContentSyncScene: the start-up content sync with its progress bar and status line; it loads the
// main scene after its work, whatever the outcome.
#include "app/AppSettings.h"
#include "app/StartupScenes.h"
#include "app/StartupScreen.h"
#include "catalogue/ChannelsDbFiles.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RichText.h"
#include "remote/BootstrapUpdater.h"

using namespace eng;

void BuildContentSyncScene(Scene&) {
    StartupScreen screen = BuildStartupScreen("Mise à jour des chaînes…");
    auto* updater = screen.root->AddComponent<BootstrapUpdater>();
    updater->progressBar = screen.progress;
    updater->infoText = static_cast<Text*>(screen.status);
    const AppSettings& settings = CurrentAppSettings();
    updater->requestTimeoutSeconds = settings.startupNetworkBudgetSeconds;
    updater->networkBudget = settings.startupNetworkBudget;
    updater->maxParallelDownloads = settings.maxParallelDownloads;
    // The manifest becomes the catalogue's base list: one the catalogue would refuse is not installed.
    updater->manifestCheck = [](const plat::Bytes& bytes, std::string& error) {
        return ChannelsDbFiles::Accepts(bytes, error);
    };
    Log::Info("[App] Scène ContentSync construite.");
}
