// HideWebViewOnEnable: hides the router's panel when it is up; a hidden one is left alone (hiding
// would bring it up, and start the browser, only to close it).
#include "webview/HideWebViewOnEnable.h"

void HideWebViewOnEnable::OnEnable() {
    if (!router) return;
    eng::SceneObject* panel = router->panelToActivate.Get();
    if (panel && !panel->ActiveInHierarchy()) return;
    router->HidePanel();
}
