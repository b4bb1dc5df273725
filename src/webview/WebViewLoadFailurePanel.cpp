// WebViewLoadFailurePanel: follows the router's failed loads and loading state; retry and close.
#include "webview/WebViewLoadFailurePanel.h"

using namespace eng;

void WebViewLoadFailurePanel::Awake() {
    Hide();
    Ref<WebViewLoadFailurePanel> self(this);
    if (router) {
        router->OnLoadFailed.AddListener([self](const std::string& url) {
            if (self) self->Show(url);
        });
        // A new load (the retry, a link, another channel) replaces the failed one.
        router->OnLoadingChanged.AddListener([self](bool loading) {
            if (self && loading) self->Hide();
        });
    }
    if (retryButton)
        retryButton->onClick.AddListener([self] {
            if (self) self->Retry();
        });
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (self) self->Close();
        });
}

void WebViewLoadFailurePanel::OnDisable() { Hide(); }

void WebViewLoadFailurePanel::Show(const std::string& url) {
    _run.failedUrl = url;
    if (panelRoot) panelRoot->SetActive(true);
}

void WebViewLoadFailurePanel::Hide() {
    if (panelRoot) panelRoot->SetActive(false);
}

void WebViewLoadFailurePanel::Retry() {
    Hide();
    if (router && !_run.failedUrl.empty()) router->OpenUrlAsync(_run.failedUrl);
}

void WebViewLoadFailurePanel::Close() {
    Hide();
    if (router) router->HidePanel();
}
