// AppShell: sets up the data folders and the scenes, then runs the frame loop until the app quits
// or the requested number of frames has run.
#pragma once

#include "app/CommandLine.h"

class AppShell {
public:
    explicit AppShell(CommandLineOptions options) : _options(std::move(options)) {}
    // Returns the process exit code.
    int Run();

private:
    bool ConfigureFolders();
    void RunFrames();

    CommandLineOptions _options;
};
