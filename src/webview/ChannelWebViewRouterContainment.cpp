// ChannelWebViewRouter: the page's own navigations judged before they load — rewritten to a rule's
// embed address, held to the curated channels, or refused quietly — by a gate that answers as the
// browser asks and that the router keeps up to date each frame.
#include "catalogue/ChannelsManager.h"
#include "engine/core/Errors.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/NavigationGate.h"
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
    _run.navigationGate = std::make_shared<NavigationGate>(_run.rules.Detached(), logVerbose);
    RefreshNavigationPolicy();
    RunLoggingFailure("[Router] Navigation filter error", [&] {
        _run.webView->SetNavigationFilter(NavigationGate::FilterOf(_run.navigationGate));
    });
}

// The setting, parent mode and the curated channels may change at any time.
void ChannelWebViewRouter::Update() { RefreshNavigationPolicy(); }

void ChannelWebViewRouter::RefreshNavigationPolicy() {
    if (!_run.navigationGate) return;
    NavigationPolicy policy;
    policy.stayInChannels = stayInChannels && stayInChannels();
    if (policy.stayInChannels) policy.channelUrls = CuratedChannelUrls();
    if (_run.openedChannel != _run.homeOfChannel.channel)
        _run.homeOfChannel = {_run.openedChannel,
                              _run.openedChannel ? ApplyUrlRewrite(_run.openedChannel->url, false) : ""};
    policy.channelHome = _run.homeOfChannel.url;
    _run.navigationGate->SetPolicy(std::move(policy));
}
