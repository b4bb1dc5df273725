// WebViewToolbarBinder: button wiring and the router's history and loading state.
#include "webview/WebViewToolbarBinder.h"

#include "engine/core/Log.h"

using namespace eng;

namespace {

// Connects the toolbar and the router in both directions: Awake wires the buttons to router
// actions, and router events come back to update the buttons. Buttons() gathers the references
// into one value for both the wiring and the loading display. SetInteractable skips an unassigned
// button, so history updates work with a partial toolbar.
void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

}  // namespace

void WebViewToolbarBinder::Awake() {
    if (!router) {
        Log::Warning("[Toolbar] Router non assigné.");
        // The wiring below dereferences the router, so the binder switches itself off and leaves
        // first.
        SetEnabled(false);
        return;
    }
    router->OnHistoryStateChanged.AddListener(this, &WebViewToolbarBinder::OnHistoryChanged);
    router->OnLoadingChanged.AddListener(this, &WebViewToolbarBinder::OnLoadingChanged);
    WireToolbarButtons(*this, Buttons(), RouterToolbarActions(*router));
}

ToolbarButtons WebViewToolbarBinder::Buttons() const {
    return {backButton, forwardButton, homeButton, reloadButton, stopButton};
}

void WebViewToolbarBinder::OnHistoryChanged(bool canBack, bool canFwd) {
    SetInteractable(backButton, canBack);
    SetInteractable(forwardButton, canFwd);
}

void WebViewToolbarBinder::OnLoadingChanged(bool loading) { ShowLoadingOn(Buttons(), loading); }
