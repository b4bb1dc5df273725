// ToolbarButtons: the one button wiring and the router's actions.
#include "webview/ToolbarButtons.h"

#include "webview/ChannelWebViewRouter.h"

using namespace eng;

namespace {

void Wire(Object& owner, const Ref<Button>& button, const std::function<void()>& action) {
    // An empty action is left out here because calling an empty std::function on a click would
    // throw. The owner goes along as the listener's key, which ties the wiring to its life.
    if (button && action) button->onClick.AddListener(&owner, action);
}

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

}  // namespace

void WireToolbarButtons(Object& owner, const ToolbarButtons& buttons, const ToolbarActions& actions) {
    Wire(owner, buttons.back, actions.back);
    Wire(owner, buttons.forward, actions.forward);
    Wire(owner, buttons.home, actions.home);
    Wire(owner, buttons.reload, actions.reload);
    Wire(owner, buttons.stop, actions.stop);
}

ToolbarActions RouterToolbarActions(ChannelWebViewRouter& router) {
    // The actions outlive this call, so they capture a Ref instead of the reference parameter, and
    // each one tests it when it runs.
    Ref<ChannelWebViewRouter> target(&router);
    return {
        .back =
            [target] {
                // The task is started on the router, not on the component that wired the button,
                // so it belongs to the router whichever toolbar was clicked.
                if (target) target->StartTask(target->GoBackAsync());
            },
        .forward =
            [target] {
                if (target) target->StartTask(target->GoForwardAsync());
            },
        .home =
            [target] {
                if (target) target->StartTask(target->GoHomeAsync());
            },
        .reload =
            [target] {
                if (target) target->Reload();
            },
        .stop =
            [target] {
                if (target) target->Stop();
            },
    };
}

void ShowLoadingOn(const ToolbarButtons& buttons, bool loading) {
    // The two buttons get opposite states from the one flag, so when both are set exactly one of
    // them is usable.
    SetInteractable(buttons.reload, !loading);
    SetInteractable(buttons.stop, loading);
}
