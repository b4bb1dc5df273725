// WebViewUrlDisplay: a read-only label that shows the page URL of a 2D web view.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"
#include "platform/webview/CanvasWebView.h"
#include "platform/webview/IWebPage.h"

class WebViewUrlDisplay : public eng::Behaviour {
public:
    eng::Ref<plat::CanvasWebView> webView2D;
    eng::Ref<eng::Text> urlText;

    void Start() override;

private:
    eng::Task<void> FollowAsync();
    void Show(const std::string& url);
};
