// AppSettings: content server addresses for the start-up scenes, registered as settings assets.
#include "app/AppSettings.h"

#include "app/CommandLine.h"
#include "engine/core/Resources.h"
#include "platform/files/ContentLayout.h"
#include "remote/RemoteContentConfig.h"

// Builds the start-up settings from the command line and registers them by name, where
// CurrentAppSettings looks them up or falls back to built-in defaults. ContentUrl strips every
// trailing slash from the server address first, so a base typed with or without them gives the
// same address.
std::string AppSettings::ContentUrl(const std::string& fileName) const {
    std::string base = contentServerUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/TavolinContent/" + fileName;
}

void RegisterAppSettings(const CommandLineOptions& options) {
    AppSettings settings;
    if (!options.contentServerUrl.empty()) settings.contentServerUrl = options.contentServerUrl;
    if (options.parallelDownloads > 0) settings.maxParallelDownloads = options.parallelDownloads;
    // Set before registration, so that whoever loads the settings finds the shared budget; the
    // fallback defaults leave this pointer null.
    settings.startupNetworkBudget =
        std::make_shared<plat::NetworkBudget>(settings.startupNetworkBudgetSeconds);
    RemoteContentConfig content;
    content.manifestUrl = settings.ContentUrl(plat::content::BASE_CONTENT_FILE);
    content.mainSceneName = "MainApp";
    eng::Resources::Register(RemoteContentConfig::ASSET_NAME, content);
    eng::Resources::Register(AppSettings::ASSET_NAME, settings);
}

const AppSettings& CurrentAppSettings() {
    static const AppSettings defaults;
    auto registered = eng::Resources::Load<AppSettings>(AppSettings::ASSET_NAME);
    return registered ? *registered : defaults;
}
