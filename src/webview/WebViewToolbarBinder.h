// WebViewToolbarBinder: a toolbar whose back, forward, home, reload and stop buttons drive the
// router and follow its history and loading state.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/ToolbarButtons.h"

class WebViewToolbarBinder : public eng::Behaviour {
public:
    // Required.
    eng::Ref<ChannelWebViewRouter> router;
    eng::Ref<eng::Button> backButton;
    eng::Ref<eng::Button> forwardButton;
    eng::Ref<eng::Button> homeButton;
    eng::Ref<eng::Button> reloadButton;
    eng::Ref<eng::Button> stopButton;

    void Awake() override;

private:
    ToolbarButtons Buttons() const;
    void OnHistoryChanged(bool canBack, bool canFwd);
    void OnLoadingChanged(bool loading);
};
