// WebViewHomeButton: home, back, forward and reload buttons that drive a web view (2D, else 3D)
// directly, without the router, and keep the back and forward buttons in step with the history.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "platform/webview/CanvasWebView.h"
#include "platform/webview/IWebPage.h"
#include "platform/webview/WebView3D.h"

class WebViewHomeButton : public eng::Behaviour {
public:
    // Used when set.
    eng::Ref<plat::CanvasWebView> canvasWebView;
    // Used when there is no 2D web view.
    eng::Ref<plat::WebView3D> webView3D;
    eng::Ref<eng::Button> homeButton;
    eng::Ref<eng::Button> backButton;
    eng::Ref<eng::Button> forwardButton;
    eng::Ref<eng::Button> reloadButton;
    // Loaded at start and by the home button.
    std::string homeUrl = "https://www.example.com/";
    // Refresh the buttons periodically.
    bool pollNavigationState = true;
    // Milliseconds between refreshes; never less than 100 is used.
    int pollIntervalMs = 300;

    void NavigateHome();
    // Back through the history, or home when there is none.
    eng::Task<void> GoBackSmartAsync();
    eng::Task<void> GoForwardIfPossibleAsync();

    // Blank stays as it is; otherwise trimmed, with "https://" unless it starts with "http://" or
    // "https://".
    static std::string NormalizeHomeUrl(const std::string& url);

    void Start() override;
    void OnDisable() override;

private:
    // What the button set learns while it runs; a copy starts without any of it.
    struct RunState {
        std::shared_ptr<plat::IWebPage> webView;
        bool polling = false;
    };

    eng::Task<void> StartAsync();
    eng::Task<std::shared_ptr<plat::IWebPage>> TakePageAsync();
    void WireButtons();
    eng::Task<void> PollLoopAsync();
    eng::Task<void> RefreshButtonsAsync();

    eng::ResetOnCopy<RunState> _run;
};
