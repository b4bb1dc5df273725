// WebViewToolbarBinder: button wiring and the router's history and loading state.
#include "webview/WebViewToolbarBinder.h"

#include "engine/core/Log.h"

using namespace eng;

namespace {

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->set_interactable(interactable);
}

}  // namespace

void WebViewToolbarBinder::Awake() {
    if (!router) {
        Log::Warning("[Toolbar] Router non assigné.");
        set_enabled(false);
        return;
    }
    router->OnHistoryStateChanged.AddListener(this, &WebViewToolbarBinder::OnHistoryChanged);
    router->OnLoadingChanged.AddListener(this, &WebViewToolbarBinder::OnLoadingChanged);
    WireButtons();
}

void WebViewToolbarBinder::OnDestroy() {
    if (!router) return;
    router->OnHistoryStateChanged.RemoveListener(this, &WebViewToolbarBinder::OnHistoryChanged);
    router->OnLoadingChanged.RemoveListener(this, &WebViewToolbarBinder::OnLoadingChanged);
}

void WebViewToolbarBinder::WireButtons() {
    Ref<ChannelWebViewRouter> target = router;
    if (backButton)
        backButton->onClick.AddListener([target] {
            if (target) target->GoBackAsync();
        });
    if (forwardButton)
        forwardButton->onClick.AddListener([target] {
            if (target) target->GoForwardAsync();
        });
    if (homeButton)
        homeButton->onClick.AddListener([target] {
            if (target) target->GoHomeAsync();
        });
    if (reloadButton)
        reloadButton->onClick.AddListener([target] {
            if (target) target->Reload();
        });
    if (stopButton)
        stopButton->onClick.AddListener([target] {
            if (target) target->Stop();
        });
}

void WebViewToolbarBinder::OnHistoryChanged(bool canBack, bool canFwd) {
    SetInteractable(backButton, canBack);
    SetInteractable(forwardButton, canFwd);
}

void WebViewToolbarBinder::OnLoadingChanged(bool loading) {
    SetInteractable(reloadButton, !loading);
    SetInteractable(stopButton, loading);
}
