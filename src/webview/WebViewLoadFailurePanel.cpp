// WebViewLoadFailurePanel: follows the router's failed loads and loading state; retry and close.
#include "webview/WebViewLoadFailurePanel.h"

#include "engine/core/Format.h"

using namespace eng;

void WebViewLoadFailurePanel::Awake() {
    Hide();
    if (router) {
        router->OnLoadFailed.AddListener(this, &WebViewLoadFailurePanel::Show);
        // A new load (the retry, a link, another channel) replaces the failed one.
        router->OnLoadingChanged.AddListener(this, [this](bool loading) {
            if (loading) Hide();
        });
        // A page of its own reached without a load the router started (an address typed in the picker,
        // the error page's own reload): the router only tells real pages' addresses.
        router->OnUrlChanged.AddListener(this, [this](const std::string& url) {
            if (!url.empty()) Hide();
        });
    }
    if (retryButton) retryButton->onClick.AddListener(this, &WebViewLoadFailurePanel::Retry);
    if (closeButton) closeButton->onClick.AddListener(this, &WebViewLoadFailurePanel::Close);
}

void WebViewLoadFailurePanel::OnDisable() { Hide(); }

void WebViewLoadFailurePanel::Show(const std::string& url) {
    if (url != _run.failedUrl) _run.retries = 0;
    _run.failedUrl = url;
    if (hintText) hintText->SetText(Hint());
    if (panelRoot) panelRoot->SetActive(true);
}

void WebViewLoadFailurePanel::Hide() {
    if (panelRoot) panelRoot->SetActive(false);
}

std::string WebViewLoadFailurePanel::Hint() const {
    if (router && router->IsWebViewUnavailable()) return unavailableHint;
    return _run.retries == 0 ? connectionHint : Format(retryFailedHint, _run.retries + 1);
}

void WebViewLoadFailurePanel::Retry() {
    Hide();
    ++_run.retries;
    if (router && !_run.failedUrl.empty()) router->RetryAsync(_run.failedUrl).Detach();
}

void WebViewLoadFailurePanel::Close() {
    Hide();
    _run.retries = 0;
    if (router) router->HidePanel();
}
