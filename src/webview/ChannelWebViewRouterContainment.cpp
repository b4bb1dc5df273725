// ChannelWebViewRouter: the page's own navigations judged before they load — rewritten to a rule's
// embed address, held to the curated channels, or refused quietly — by a gate that answers as the
// browser asks. Its policy is rebuilt when an input changed: the setting, the curated channels (their
// revision), the opened channel.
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

// The setting (a cached value with parent mode), the curated channels and the opened channel may
// change at any time; comparing them costs no query and no copy.
void ChannelWebViewRouter::Update() {
    if (_run.navigationGate && CurrentPolicyInputs() != _run.policyInputs) RefreshNavigationPolicy();
}

ChannelWebViewRouter::PolicyInputs ChannelWebViewRouter::CurrentPolicyInputs() const {
    const ChannelsManager* channels = ChannelsManager::Instance();
    return {stayInChannels && stayInChannels(), channels ? channels->Revision() : 0, _run.openedChannel};
}

void ChannelWebViewRouter::RefreshNavigationPolicy() {
    if (!_run.navigationGate) return;
    _run.policyInputs = CurrentPolicyInputs();
    NavigationPolicy policy;
    policy.stayInChannels = _run.policyInputs.stayInChannels;
    if (policy.stayInChannels) policy.channelUrls = CuratedChannelUrls();
    if (_run.openedChannel != _run.homeOfChannel.channel)
        _run.homeOfChannel = {_run.openedChannel,
                              _run.openedChannel ? ApplyUrlRewrite(_run.openedChannel->url, false) : ""};
    policy.channelHome = _run.homeOfChannel.url;
    _run.navigationGate->SetPolicy(std::move(policy));
}
