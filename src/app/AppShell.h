// AppShell: sets up the data folders and the scenes, then runs the frame loop until the app quits
// or the requested number of frames has run.
#pragma once

#include <memory>

#include "app/CommandLine.h"

namespace plat {
class SdlDisplay;
}

class AppShell {
public:
    explicit AppShell(CommandLineOptions options);
    ~AppShell();
    // Returns the process exit code.
    int Run();

private:
    bool ConfigureFolders();
    bool OpenDisplay();
    void ConfigureServices();
    void RunFrames();
    bool WriteScreenshot();

    CommandLineOptions _options;
    std::unique_ptr<plat::SdlDisplay> _display;
};
