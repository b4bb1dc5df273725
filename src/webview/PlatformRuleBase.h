// PlatformRuleBase: a settings asset that recognises the URLs of one platform and may rewrite them
// (for example to a service's embedded player); the router consults run-time copies of these.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/webview/IWebPage.h"

class ChannelWebViewRouter;

class PlatformRuleBase {
public:
    virtual ~PlatformRuleBase() = default;

    // The asset's name, shown in the router's log lines.
    std::string name;

    // The router that initialised this copy. Not owned: the router owns its rule copies, so it
    // outlives them.
    ChannelWebViewRouter* Router = nullptr;
    std::shared_ptr<plat::IWebPage> WebView;
    bool Verbose = false;

    // A run-time copy of this asset, of its own concrete type.
    virtual std::unique_ptr<PlatformRuleBase> Clone() const = 0;

    virtual void Initialize(ChannelWebViewRouter* router, std::shared_ptr<plat::IWebPage> webView,
                            bool verbose);
    virtual bool CanHandle(const std::string& url) = 0;
    // The replacement URL; none, "" or the same URL ignoring letter case mean "no rewrite".
    virtual std::optional<std::string> TryRewriteUrl(const std::string& url, bool isNavigationEvent) = 0;
    virtual void OnConsoleMessage(const std::string& message);
    virtual void OnRouterDisabled();

protected:
    explicit PlatformRuleBase(std::string assetName) : name(std::move(assetName)) {}
    PlatformRuleBase(const PlatformRuleBase&) = default;
    PlatformRuleBase& operator=(const PlatformRuleBase&) = default;
};
