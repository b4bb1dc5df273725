// WebViewSettings: process-wide switches of the web views (autoplay, which browser to run).
#pragma once

#include <string>

namespace plat {

class WebViewSettings {
public:
    // Lets media start without a user gesture in pages created afterwards. The Chromium backend
    // passes it on the browser's command line, so for a browser already running it takes effect at
    // the browser's next start (the protocol has no switch for a running browser).
    static void SetAutoplay(bool enabled);
    static bool Autoplay();

    // The browser to run (a path or a name on PATH), from the --browser setting. Empty: the
    // backend's default ($TAVOLIN_BROWSER, then chromium on PATH).
    static void SetBrowserExecutable(std::string executable);
    static const std::string& BrowserExecutable();
};

}  // namespace plat
