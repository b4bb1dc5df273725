// PlatformRuleBase: the default operations shared by every platform rule.
#include "webview/PlatformRuleBase.h"

void PlatformRuleBase::Initialize(ChannelWebViewRouter* router, std::shared_ptr<plat::IWebPage> webView,
                                  bool verbose) {
    Router = router;
    WebView = std::move(webView);
    Verbose = verbose;
}

void PlatformRuleBase::OnConsoleMessage(const std::string& /*message*/) {}

void PlatformRuleBase::OnRouterDisabled() {}
