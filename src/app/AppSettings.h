// AppSettings: the app's own settings asset (content server, start-up time-out) and the registration
// of the subsystems' settings assets that depend on it.
#pragma once

#include <string>

struct CommandLineOptions;

struct AppSettings {
    static constexpr const char* ASSET_NAME = "AppSettings";
    // No server is published yet: the placeholder never answers and the start-up goes on offline.
    static constexpr const char* DEFAULT_CONTENT_SERVER = "https://contenu.tavolin.invalid";

    std::string contentServerUrl = DEFAULT_CONTENT_SERVER;
    // The version check, the translations and the content sync share this much network time in
    // all: a silent server delays start-up by at most this much.
    double startupNetworkBudgetSeconds = 4;
    // How many images the content sync downloads at once.
    int maxParallelDownloads = 6;
    // Engine real time at which that budget runs out, set when the settings are registered.
    double startupNetworkDeadline = 0;

    // contentServerUrl + "/TavolinContent/" + fileName.
    std::string ContentUrl(const std::string& fileName) const;
};

// Registers AppSettings and RemoteContentConfig from the command line.
void RegisterAppSettings(const CommandLineOptions& options);
// The registered settings (defaults when none are).
const AppSettings& CurrentAppSettings();
