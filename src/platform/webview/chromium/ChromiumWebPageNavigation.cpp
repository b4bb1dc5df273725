// ChromiumWebPage: main-frame navigations held until the app's filter answers, popups turned into
// navigations of the page itself, and scripts run in every frame, those of other sites included.
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "platform/webview/NavigationUrls.h"
#include "platform/webview/chromium/ChromiumWebPage.h"

namespace plat {
namespace {

// More than the few loads the app makes in a row (a reset: blank page, then home).
constexpr size_t MAX_PENDING_APP_NAVIGATIONS = 8;
constexpr const char* ISOLATED_WORLD = "tavolin";

void CollectFrameIds(const nlohmann::json& tree, std::vector<std::string>& ids) {
    ids.push_back(tree["frame"].value("id", ""));
    for (const auto& child : tree.value("childFrames", nlohmann::json::array())) CollectFrameIds(child, ids);
}

}  // namespace

std::vector<std::pair<std::string, nlohmann::json>> ChromiumWebPage::NavigationCommands() {
    nlohmann::json documents = {
        {"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}};
    return {{"Fetch.enable", {{"patterns", nlohmann::json::array({documents})}}},
            // Frames of other sites run in their own targets; attaching them lets scripts and popup
            // offers reach them.
            {"Target.setAutoAttach",
             {{"autoAttach", true}, {"waitForDebuggerOnStart", false}, {"flatten", true}}}};
}

void ChromiumWebPage::SubscribeToNavigationEvents() {
    Subscribe("Fetch.requestPaused", &ChromiumWebPage::OnRequestPaused);
    Subscribe("Page.windowOpen", &ChromiumWebPage::OnWindowOpen);
    Subscribe("Target.attachedToTarget", &ChromiumWebPage::OnFrameTargetAttached);
    Subscribe("Target.detachedFromTarget", &ChromiumWebPage::OnFrameTargetDetached);
}

void ChromiumWebPage::NoteAppNavigation(const std::string& url) {
    _appNavigations.push_back(NavigationKey(url));
    if (_appNavigations.size() > MAX_PENDING_APP_NAVIGATIONS) _appNavigations.pop_front();
}

bool ChromiumWebPage::TakeAppNavigation(const std::string& url) {
    const std::string key = NavigationKey(url);
    for (auto it = _appNavigations.begin(); it != _appNavigations.end(); ++it) {
        if (*it != key) continue;
        _appNavigations.erase(it);
        return true;
    }
    return false;
}

void ChromiumWebPage::OnRequestPaused(const nlohmann::json& params) {
    const std::string requestId = params.value("requestId", "");
    // Only the main frame's documents are held; a page target's main frame has the target's id.
    if (params.value("frameId", "") != _session.TargetId()) {
        Answer(requestId, NavigationDecision::Allow());
        return;
    }
    NavigationRequest request;
    request.url = params["request"].value("url", "");
    const std::string redirectedFrom = params.value("redirectedRequestId", "");
    request.startedByApp =
        (!redirectedFrom.empty() && _appRequests.erase(redirectedFrom) > 0) || TakeAppNavigation(request.url);
    if (request.startedByApp) _appRequests.insert(requestId);
    Answer(requestId, Decide(request));
}

NavigationDecision ChromiumWebPage::Decide(const NavigationRequest& request) const {
    if (IsRefusedMainFrameUrl(request.url)) return NavigationDecision::Refuse();
    if (!_navigationFilter) return NavigationDecision::Allow();
    try {
        return _navigationFilter(request);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Web page: the navigation filter failed, navigation dropped: ") +
                          e.what());
    } catch (...) {
        eng::Log::Warning("Web page: the navigation filter failed, navigation dropped");
    }
    return NavigationDecision::Refuse();
}

void ChromiumWebPage::Answer(const std::string& requestId, const NavigationDecision& decision) {
    switch (decision.verdict) {
        case NavigationVerdict::Allow:
            SendLogged("Fetch.continueRequest", {{"requestId", requestId}});
            return;
        case NavigationVerdict::Rewrite:
            SendLogged("Fetch.fulfillRequest",
                       {{"requestId", requestId},
                        {"responseCode", 302},
                        {"responseHeaders",
                         nlohmann::json::array({{{"name", "Location"}, {"value", decision.url}}})}});
            return;
        case NavigationVerdict::Refuse:
            // A navigation answered "204 No Content" is abandoned: the page stays as it was.
            SendLogged("Fetch.fulfillRequest", {{"requestId", requestId},
                                                {"responseCode", 204},
                                                {"responseHeaders", nlohmann::json::array()}});
            return;
    }
}

void ChromiumWebPage::OnWindowOpen(const nlohmann::json& params) {
    // The new window itself is closed by the browser before it loads; what it asked for is offered
    // to this page as a navigation of its own, which the filter then judges like any link.
    const std::string url = params.value("url", "");
    if (!params.value("userGesture", false)) {
        eng::Log::Info("Web page: dropped a window opened without a user gesture: " + url);
        return;
    }
    if (url.empty() || url == "about:blank" || IsRefusedMainFrameUrl(url)) return;
    _session.Navigate(url, [url](const cdp::CommandResult& result) {
        if (!result.ok)
            eng::Log::Info("Web page: the page did not go to its popup's " + url + ": " + result.error);
    });
}

void ChromiumWebPage::OnFrameTargetAttached(const nlohmann::json& params) {
    const std::string sessionId = params.value("sessionId", "");
    if (params["targetInfo"].value("type", "") != "iframe") {
        SendLogged("Target.detachFromTarget", {{"sessionId", sessionId}});
        return;
    }
    _frameSessions.push_back(sessionId);
    Self self = weak_from_this();
    _subscriptions.push_back(_browser->GetConnection().Subscribe("Page.windowOpen", sessionId,
                                                                 [self](const nlohmann::json& opened) {
                                                                     if (auto page = self.lock())
                                                                         page->OnWindowOpen(opened);
                                                                 }));
    _browser->GetConnection().Send("Page.enable", nlohmann::json::object(), sessionId, nullptr);
}

void ChromiumWebPage::OnFrameTargetDetached(const nlohmann::json& params) {
    std::erase(_frameSessions, params.value("sessionId", ""));
}

eng::Task<nlohmann::json> ChromiumWebPage::SendOn(const std::string& sessionId, const std::string& method,
                                                  nlohmann::json params) {
    eng::TaskSource<nlohmann::json> source;
    _browser->GetConnection().Send(method, std::move(params), sessionId,
                                   [source, method](const cdp::CommandResult& result) {
                                       if (result.ok) {
                                           source.TrySetResult(result.value);
                                       } else {
                                           source.TrySetError(method + " failed: " + result.error);
                                       }
                                   });
    return source.GetTask();
}

eng::Task<void> ChromiumWebPage::RunScriptInEveryFrame(const std::string& script) {
    return RunInFrames(weak_from_this(), script);
}

// Frames of this process get the script in an isolated world (the page's own scripts cannot stop
// it; the document is shared); frames of other sites in their own sessions.
eng::Task<void> ChromiumWebPage::RunInFrames(Self self, std::string script) {
    const std::string treeMethod = "Page.getFrameTree", worldMethod = "Page.createIsolatedWorld",
                      evaluateMethod = "Runtime.evaluate", treeKey = "frameTree",
                      contextKey = "executionContextId";
    std::vector<std::string> frameIds, frameSessions;
    std::string sessionId;
    {
        auto page = self.lock();
        if (!page) co_return;
        sessionId = page->_session.SessionId();
        frameSessions = page->_frameSessions;
        eng::Task<nlohmann::json> reading = page->SendOn(sessionId, treeMethod, nlohmann::json::object());
        page.reset();
        try {
            const nlohmann::json tree = co_await reading;
            CollectFrameIds(tree.at(treeKey), frameIds);
        } catch (...) {
        }
    }
    for (const std::string& frameId : frameIds) {
        try {
            auto page = self.lock();
            if (!page) co_return;
            eng::Task<nlohmann::json> world =
                page->SendOn(sessionId, worldMethod, {{"frameId", frameId}, {"worldName", ISOLATED_WORLD}});
            page.reset();
            const nlohmann::json created = co_await world;
            page = self.lock();
            if (!page) co_return;
            eng::Task<nlohmann::json> run =
                page->SendOn(sessionId, evaluateMethod,
                             {{"expression", script}, {"contextId", created.value(contextKey, 0)}});
            page.reset();
            co_await run;
        } catch (...) {
        }
    }
    for (const std::string& frameSession : frameSessions) {
        try {
            auto page = self.lock();
            if (!page) co_return;
            eng::Task<nlohmann::json> run =
                page->SendOn(frameSession, evaluateMethod, {{"expression", script}});
            page.reset();
            co_await run;
        } catch (...) {
        }
    }
}

}  // namespace plat
