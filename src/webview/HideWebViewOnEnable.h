// HideWebViewOnEnable: whenever its object is shown, an open web view is closed as its close button
// does (the page reset and silenced, then the panel hidden). A screen that replaces everything — the
// end of the day's allowance — carries it, so no video goes on playing behind it.
#pragma once

#include "engine/core/Behaviour.h"
#include "webview/ChannelWebViewRouter.h"

class HideWebViewOnEnable : public eng::Behaviour {
public:
    eng::Ref<ChannelWebViewRouter> router;

    void OnEnable() override;
};
