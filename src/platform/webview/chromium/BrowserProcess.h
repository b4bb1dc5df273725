// BrowserProcess: the Chromium process, started with its DevTools pipe and never left behind.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/UniqueFd.h"

namespace plat::cdp {

// The X authorization protocol of the private display's cookie.
inline constexpr char PRIVATE_DISPLAY_AUTHORIZATION[] = "MIT-MAGIC-COOKIE-1";

struct BrowserOptions {
    // A path, or a name looked up on PATH. Empty: $TAVOLIN_BROWSER, then "chromium" on PATH.
    std::string executable;
    // The browser's persistent profile (--user-data-dir); created when missing.
    std::filesystem::path profileFolder;
    // The browser's disk cache; empty: inside the profile. Its temporary files go to the profile's
    // "tmp", and its crash data to the profile's "config", never to the user's own Chromium folders.
    std::filesystem::path cacheFolder;
    // Lets media play without a user gesture.
    bool autoplay = false;
    // The language of the browser's own texts and of the Accept-Language the sites see ("fr",
    // "pt-BR"); empty: the browser's default.
    std::string language;
    // Headless when empty. Otherwise the browser shows its pages in real windows on a private
    // virtual X display of this size (Xvfb, started inside the browser's process group, so it ends
    // with the browser); nobody sees that display: the app reads the windows' pixels from it.
    struct DisplaySize {
        int width = 0;
        int height = 0;
    };
    std::optional<DisplaySize> privateDisplay;
};

// The app's ends of the debugging pipe: commands are written to commandFd, replies read from eventFd.
struct BrowserPipes {
    int commandFd = -1;
    int eventFd = -1;
};

// Starts the browser with fork+exec in its own process group, tied to this thread by a parent-death
// signal, so it never outlives the app. Stop() and the exit check kill the whole group, which takes
// the renderer and helper processes too.
class BrowserProcess {
public:
    BrowserProcess() = default;
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // The executable to start: the requested one, $TAVOLIN_BROWSER, or chromium on PATH; "" if none.
    static std::string FindExecutable(const std::string& requested);
    // The command line for the given options, without the program name.
    static std::vector<std::string> Arguments(const BrowserOptions& options);

    // Call from a thread that lives as long as the browser should (the parent-death signal is tied
    // to the starting thread). Processes left from an earlier run on the same profile are ended first.
    bool Start(const BrowserOptions& options, BrowserPipes& pipes, std::string& error);
    // Ends the browser: waits up to `grace` for it to exit by itself, then kills its process group.
    void Stop(std::chrono::milliseconds grace);
    // Non-blocking: true once the browser has exited (its group is then killed and the process reaped).
    bool HasExited();
    bool IsStarted() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }
    // The private display's name (":N") once started with one; empty when headless.
    const std::string& PrivateDisplay() const { return _privateDisplay; }
    // What a client of the private display must show to connect (PRIVATE_DISPLAY_AUTHORIZATION).
    const std::vector<uint8_t>& PrivateDisplayCookie() const { return _privateDisplayCookie; }
    // "exited with status N" or "killed by signal N" once HasExited() is true.
    const std::string& ExitDescription() const { return _exitDescription; }

private:
    // Takes the forked browser as this object's: its own group, a descriptor to wait on its exit.
    bool AdoptChild(pid_t pid, std::string& error);
    bool WaitForExit(std::chrono::milliseconds timeout);
    void KillGroupAndReap();
    bool ReadDisplayName(int reportFd, std::string& error);

    pid_t _pid = -1;
    UniqueFd _pidFd;
    bool _reaped = false;
    std::string _exitDescription;
    std::string _privateDisplay;
    std::vector<uint8_t> _privateDisplayCookie;
};

}  // namespace plat::cdp
