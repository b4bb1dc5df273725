// WebViewUrlDisplay: shows the page's URL at start and after every change.
#include "webview/WebViewUrlDisplay.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "webview/WebViewPageAccess.h"

using namespace eng;

// Waits for the web view's page, shows its current address in the label, then follows later
// changes through the same Show method.
void WebViewUrlDisplay::Start() { StartTask(FollowAsync()); }

Task<void> WebViewUrlDisplay::FollowAsync() {
    if (!webView2D) {
        Log::Warning("[WebViewUrlDisplay] webView2D (CanvasWebView) non assigné.");
        co_return;
    }
    // The try spans the first display and the subscription as well as the wait, so an exception
    // from any of them ends in the log.
    try {
        Task<std::shared_ptr<plat::IWebPage>> waiting = InitializedPageAsync(webView2D);
        std::shared_ptr<plat::IWebPage> page = co_await waiting;
        // The web view can disappear during the wait, which ends the task quietly.
        if (!page) co_return;
        Show(page->Url());
        page->UrlChanged.AddListener(this, &WebViewUrlDisplay::Show);
    } catch (...) {
        Log::Error("[WebViewUrlDisplay] " + DescribeException(std::current_exception()));
    }
}

void WebViewUrlDisplay::Show(const std::string& url) {
    if (urlText) urlText->SetText(url);
}
