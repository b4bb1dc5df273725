// AppSettings: the app's own settings asset (content server, start-up time-out) and the registration
// of the subsystems' settings assets that depend on it.
#pragma once

#include <memory>
#include <string>

#include "platform/net/NetworkBudget.h"

struct CommandLineOptions;

struct AppSettings {
    static constexpr const char* ASSET_NAME = "AppSettings";
    // No server is published yet: the placeholder never answers and the start-up goes on offline.
    static constexpr const char* DEFAULT_CONTENT_SERVER = "https://contenu.tavolin.invalid";

    std::string contentServerUrl = DEFAULT_CONTENT_SERVER;
    // The version check, the translations and the content sync share this much network time in
    // all: a silent server delays start-up by at most this much (pauses and panels cost nothing).
    double startupNetworkBudgetSeconds = 4;
    // How many images the content sync downloads at once.
    int maxParallelDownloads = 6;
    // That budget, shared by the start-up steps; made when the settings are registered.
    std::shared_ptr<plat::NetworkBudget> startupNetworkBudget;

    // contentServerUrl + "/TavolinContent/" + fileName.
    std::string ContentUrl(const std::string& fileName) const;
};

// Registers AppSettings and RemoteContentConfig from the command line.
void RegisterAppSettings(const CommandLineOptions& options);
// The registered settings (defaults when none are).
const AppSettings& CurrentAppSettings();
