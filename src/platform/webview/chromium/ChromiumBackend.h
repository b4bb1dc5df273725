// ChromiumBackend: the app's one browser process, started on the first page request, pumped once a
// frame, restarted by the next request after it has died (with a pause once it keeps dying), and
// ended by the app shell at exit.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/FrameServices.h"
#include "engine/core/Task.h"
#include "platform/webview/chromium/Browser.h"
#include "platform/webview/chromium/ChromiumWebPage.h"

namespace plat {

// Main-thread singleton. The browser's protocol traffic is read by the pipe's I/O thread and
// handed over in OnFrame(), so a frame never waits for the browser.
class ChromiumBackend : public eng::FrameService {
public:
    // A browser that died this many times within QUICK_DEATHS_WINDOW is not started again before
    // RESTART_PAUSE has passed since its last death: page requests fail meanwhile.
    static constexpr int QUICK_DEATHS = 3;
    static constexpr std::chrono::seconds QUICK_DEATHS_WINDOW{60};
    static constexpr std::chrono::seconds RESTART_PAUSE{20};

    static ChromiumBackend& Instance();

    // A new page target, initialised. Starts the browser first when none is running: the executable
    // from WebViewSettings (else $TAVOLIN_BROWSER, else chromium on PATH), the profile in the
    // persistent data folder's "browser-profile", and the autoplay switch as it is now.
    // A page made ahead by Prewarm is handed out first when it is still alive.
    eng::Task<std::shared_ptr<ChromiumWebPage>> CreatePage();
    // Starts making one page ahead of the next request (the browser too when none runs), so that
    // request finds it ready: the browser's start, the target, its window and the first-frame set-up
    // are then done before anyone waits for them. Nothing when a page made ahead is there or coming.
    void Prewarm();
    // Ends the browser (pages then fail their calls). The next CreatePage starts a new one.
    void Shutdown();

    bool IsBrowserRunning() const { return _browser && _browser->IsRunning(); }
    // The running browser's process id, or -1.
    pid_t BrowserPid() const { return IsBrowserRunning() ? _browser->Pid() : -1; }

    void OnFrame() override;

private:
    ChromiumBackend() = default;
    bool EnsureBrowser(std::string& error);
    // False (with why) while the browser keeps dying and the pause after its last death is not over.
    bool MayStartBrowser(std::string& error);
    void NoteDeath();
    eng::Task<std::shared_ptr<ChromiumWebPage>> MakePage();
    eng::Task<std::shared_ptr<ChromiumWebPage>> MakeSparePage();

    std::shared_ptr<cdp::Browser> _browser;
    bool _deathNoted = false;
    std::deque<std::chrono::steady_clock::time_point> _deaths;
    // The page Prewarm is making or has made, until a request takes it.
    eng::Task<std::shared_ptr<ChromiumWebPage>> _spare;
};

}  // namespace plat
