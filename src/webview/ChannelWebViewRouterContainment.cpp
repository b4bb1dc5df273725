// ChannelWebViewRouter: the page's own navigations judged before they load — rewritten to a rule's
// embed address, held to the curated channels, or refused quietly — by a gate that answers as the
// browser asks. Its policy is rebuilt as an input changes: the setting (the scene tells it), the
// curated channels (the catalogue's change event), the opened channel.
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

// The catalogue is listened to while the router is enabled; what changed while it was not is
// caught up as it is enabled again.
void ChannelWebViewRouter::ListenToTheCatalogue() {
    _channels = ChannelsManager::Instance();
    Listen(_channels, &ChannelsManager::OnCatalogueChanged, &ChannelWebViewRouter::RefreshNavigationPolicy);
}

void ChannelWebViewRouter::OnEnable() { RefreshNavigationPolicy(); }

void ChannelWebViewRouter::SetStayInChannels(bool stay) {
    if (_stayInChannels == stay) return;
    _stayInChannels = stay;
    RefreshNavigationPolicy();
}

void ChannelWebViewRouter::RefreshNavigationPolicy() {
    if (!_run.navigationGate) return;
    NavigationPolicy policy;
    policy.stayInChannels = _stayInChannels;
    if (policy.stayInChannels) policy.channelUrls = CuratedChannelUrls();
    if (_run.openedChannel != _run.homeOfChannel.channel)
        _run.homeOfChannel = {_run.openedChannel,
                              _run.openedChannel ? ApplyUrlRewrite(_run.openedChannel->url, false) : ""};
    policy.channelHome = _run.homeOfChannel.url;
    _run.navigationGate->SetPolicy(std::move(policy));
}
