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

    // The app's language ("fr"), for the browser's own texts and the Accept-Language the sites see;
    // empty: the browser's default. Like autoplay, a browser already running keeps its language
    // until its next start.
    static void SetLanguage(std::string language);
    static const std::string& Language();

    // Pages in real browser windows on a private display whose pixels the app reads as they
    // change, instead of a headless browser's screencast (compressed frames, about twice the
    // processor time while a video plays). For windowed runs; a browser already running keeps its
    // mode until its next start. Falls back to headless when the display cannot start.
    static void SetPrivateDisplay(bool enabled);
    static bool PrivateDisplay();

    // A page made ahead (WebPageFactory::Prewarm), so the first opening finds the browser started
    // and its page ready. For windowed runs; off by default, so tests and headless runs start no
    // browser they do not use.
    static void SetPagePrewarm(bool enabled);
    static bool PagePrewarm();
};

}  // namespace plat
