// CommandLine: the tavolin executable's options, parsed from argv with clear errors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

struct CommandLineOptions {
    std::string dataDir;
    std::string assetsDir;
    bool headless = false;
    int frames = -1;  // run this many frames then exit; -1: until asked to quit
    std::string screenshotPath;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string sceneName;
    // The least important log lines written to stderr (--verbose: Debug).
    eng::LogLevel logLevel = eng::LogLevel::Info;
    std::string browserPath;       // the browser the web view starts; empty: the default search
    std::string contentServerUrl;  // the maker's content server; empty: the built-in address
    int parallelDownloads = 0;     // images the content sync fetches at once; 0: the setting's default
    bool showHelp = false;
    bool showVersion = false;
    // Write the parent's list to this file, or merge the list of this file, then exit.
    std::string exportFile;
    std::string importFile;
};

class CommandLine {
public:
    // The options, or nothing with `error` set to a message naming the bad argument.
    static std::optional<CommandLineOptions> Parse(const std::vector<std::string>& arguments,
                                                   std::string& error);
    static std::string Usage();
    // "tavolin X.Y.Z" and a line end.
    static std::string VersionText();
};
