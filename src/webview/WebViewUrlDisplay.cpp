// WebViewUrlDisplay: shows the page's URL at start and after every change.
#include "webview/WebViewUrlDisplay.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "webview/WebViewPageAccess.h"

using namespace eng;

void WebViewUrlDisplay::Start() { StartTask(FollowAsync()); }

Task<void> WebViewUrlDisplay::FollowAsync() {
    Ref<WebViewUrlDisplay> self(this);
    if (!webView2D) {
        Log::Warning("[WebViewUrlDisplay] webView2D (CanvasWebView) non assigné.");
        co_return;
    }
    try {
        Task<std::shared_ptr<plat::IWebPage>> waiting = InitializedPageAsync(webView2D);
        std::shared_ptr<plat::IWebPage> page = co_await waiting;
        if (!self || !page) co_return;
        _run.webView = page;
        Show(page->Url());
        _run.urlChangedListener = page->UrlChanged.AddListener(this, &WebViewUrlDisplay::Show);
    } catch (...) {
        if (self) Log::Error("[WebViewUrlDisplay] " + DescribeException(std::current_exception()));
    }
}

void WebViewUrlDisplay::OnDestroy() {
    if (_run.webView) _run.webView->UrlChanged.RemoveListener(_run.urlChangedListener);
}

void WebViewUrlDisplay::Show(const std::string& url) {
    if (urlText) urlText->set_text(url);
}
