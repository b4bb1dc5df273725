// ChromiumBackend: the app's one browser process, started on the first page request, pumped once a
// frame, restarted by the next request after it has died, and ended by the app shell at exit.
#pragma once

#include <sys/types.h>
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
    static ChromiumBackend& Instance();

    // A new page target, initialised. Starts the browser first when none is running: the executable
    // from WebViewSettings (else $TAVOLIN_BROWSER, else chromium on PATH), the profile in the
    // persistent data folder's "browser-profile", and the autoplay switch as it is now.
    eng::Task<std::shared_ptr<ChromiumWebPage>> CreatePage();
    // Ends the browser (pages then fail their calls). The next CreatePage starts a new one.
    void Shutdown();

    bool IsBrowserRunning() const { return _browser && _browser->IsRunning(); }
    // The running browser's process id, or -1.
    pid_t BrowserPid() const { return IsBrowserRunning() ? _browser->Pid() : -1; }

    void OnFrame() override;

private:
    ChromiumBackend() = default;
    bool EnsureBrowser(std::string& error);

    std::shared_ptr<cdp::Browser> _browser;
};

}  // namespace plat
