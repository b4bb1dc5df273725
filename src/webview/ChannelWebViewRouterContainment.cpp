// ChannelWebViewRouter: the page's own navigations judged before they load — rewritten to a rule's
// embed address, held to the curated channels, or refused quietly.
#include "catalogue/ChannelsManager.h"
#include "engine/core/Log.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/NavigationPolicy.h"

using namespace eng;

namespace {

std::vector<std::string> CuratedChannelUrls() {
    std::vector<std::string> urls;
    if (ChannelsManager* channels = ChannelsManager::Instance())
        for (const auto& channel : channels->GetAll(true)) urls.push_back(channel->url);
    return urls;
}

}  // namespace

void ChannelWebViewRouter::InstallNavigationFilter() {
    if (!_run.webView) return;
    Ref<ChannelWebViewRouter> self(this);
    try {
        _run.webView->SetNavigationFilter([self](const plat::NavigationRequest& request) {
            return self ? self->DecidePageNavigation(request) : plat::NavigationDecision::Allow();
        });
    } catch (...) {
    }
}

plat::NavigationDecision ChannelWebViewRouter::DecidePageNavigation(const plat::NavigationRequest& request) {
    // What the app opens itself, the reset's pages included, always loads; what the page starts
    // while it is being reset is judged like any other time (a timer may still fire then).
    if (request.startedByApp) return plat::NavigationDecision::Allow();
    NavigationPolicy policy;
    policy.stayInChannels = stayInChannels && stayInChannels();
    if (policy.stayInChannels) policy.channelUrls = CuratedChannelUrls();
    const plat::NavigationDecision decision = policy.Decide(request.url, ApplyUrlRewrite(request.url, true));
    if (decision.verdict == plat::NavigationVerdict::Refuse)
        Log::Warning("[Router] Navigation refusée: " + request.url);
    else if (decision.verdict == plat::NavigationVerdict::Rewrite)
        LogInfo("[Router] Redirect (rules) → " + decision.url);
    return decision;
}
