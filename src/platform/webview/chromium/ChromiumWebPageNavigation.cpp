// ChromiumWebPage: main-frame navigations held until the app's filter answers, popups turned into
// navigations of the page itself, and scripts run in every frame, those of other sites included.
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "platform/webview/NavigationUrls.h"
#include "platform/webview/chromium/ChromiumWebPage.h"
#include "platform/webview/chromium/ProtocolFields.h"

namespace plat {
namespace {

// More than the few loads the app makes in a row (a reset: blank page, then home).
constexpr size_t MAX_PENDING_APP_NAVIGATIONS = 8;
constexpr const char* ISOLATED_WORLD = "tavolin";

// Deeper frames than any real page nests are left out.
constexpr size_t MAX_FRAME_DEPTH = 32;

// The ids of the frame tree's frames, walked without recursion to a bounded depth.
void CollectFrameIds(const nlohmann::json& tree, std::vector<std::string>& ids) {
    std::vector<std::pair<const nlohmann::json*, size_t>> open = {{&tree, 0}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        if (const std::string id = cdp::TextField(cdp::Field(*node, "frame"), "id"); !id.empty()) ids.push_back(id);
        const nlohmann::json& children = cdp::Field(*node, "childFrames");
        if (!children.is_array() || depth + 1 >= MAX_FRAME_DEPTH) continue;
        for (const auto& child : children) open.emplace_back(&child, depth + 1);
    }
}

// Called by every document's new-window script with {"url", "gesture"}.
constexpr const char* OFFER_BINDING = "__tavolinOfferWindow";

// Runs before each document's own scripts: window.open and links or forms aimed at another window
// open nothing; their address is handed to the app instead, with whether a tap led to it.
constexpr const char* NEW_WINDOW_SCRIPT = R"JS((() => {
  const offer = window.__tavolinOfferWindow;
  if (typeof offer !== 'function') return;
  const hand = (url) => {
    try {
      const gesture = !!(navigator.userActivation && navigator.userActivation.isActive);
      offer(JSON.stringify({url: new URL(String(url), location.href).href, gesture}));
    } catch (e) {}
  };
  const elsewhere = (target) => {
    const name = (target || '').toLowerCase();
    return name !== '' && name !== '_self' && name !== '_parent' && name !== '_top';
  };
  window.open = function (url) { if (url !== undefined && url !== null && url !== '') hand(url); return null; };
  window.addEventListener('click', (event) => {
    const link = event.target && event.target.closest ? event.target.closest('a[href],area[href]') : null;
    if (!link || !elsewhere(link.getAttribute('target'))) return;
    event.preventDefault();
    hand(link.href);
  }, true);
  window.addEventListener('submit', (event) => {
    const form = event.target;
    if (form && elsewhere(form.getAttribute('target'))) event.preventDefault();
  }, true);
})();)JS";

std::vector<std::pair<std::string, nlohmann::json>> NewWindowCommands() {
    return {{"Runtime.addBinding", {{"name", OFFER_BINDING}}},
            {"Page.addScriptToEvaluateOnNewDocument", {{"source", NEW_WINDOW_SCRIPT}}}};
}

}  // namespace

std::vector<std::pair<std::string, nlohmann::json>> ChromiumWebPage::NavigationCommands() {
    auto commands = NewWindowCommands();
    // Frames of other sites run in their own targets; they wait until their new-window script is in.
    commands.emplace_back(
        "Target.setAutoAttach",
        nlohmann::json{{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}});
    return commands;
}

void ChromiumWebPage::SetNavigationFilter(NavigationFilter filter) {
    bool wasHolding, holds;
    {
        std::lock_guard lock(_heldMutex);
        wasHolding = static_cast<bool>(_navigationFilter);
        _navigationFilter = std::move(filter);
        holds = static_cast<bool>(_navigationFilter);
    }
    if (wasHolding == holds) return;
    if (!holds) {
        SendLogged("Fetch.disable", nlohmann::json::object());
        return;
    }
    nlohmann::json documents = {
        {"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}};
    SendLogged("Fetch.enable", {{"patterns", nlohmann::json::array({documents})}});
}

void ChromiumWebPage::SubscribeToNavigationEvents() {
    // Taken on the I/O thread: the destructor's Unsubscribe waits for a running call, so `this`
    // outlives every call.
    _subscriptions.push_back(_browser->GetConnection().SubscribeAtOnce(
        "Fetch.requestPaused", _session.SessionId(),
        [this](const nlohmann::json& params) { OnRequestPaused(params); }));
    Subscribe("Target.attachedToTarget", &ChromiumWebPage::OnFrameTargetAttached);
    Subscribe("Target.detachedFromTarget", &ChromiumWebPage::OnFrameTargetDetached);
    SubscribeToNewWindows(_session.SessionId());
}

void ChromiumWebPage::SubscribeToNewWindows(const std::string& sessionId) {
    Self self = weak_from_this();
    cdp::Connection& connection = _browser->GetConnection();
    // A window that opened all the same (the browser closes it) is offered too.
    _subscriptions.push_back(
        connection.Subscribe("Page.windowOpen", sessionId, [self](const nlohmann::json& params) {
            if (auto page = self.lock()) page->OnWindowOpen(params);
        }));
    _subscriptions.push_back(
        connection.Subscribe("Runtime.bindingCalled", sessionId, [self](const nlohmann::json& params) {
            if (auto page = self.lock()) page->OnNewWindowOffered(params);
        }));
}

void ChromiumWebPage::NoteAppNavigation(const std::string& url) {
    std::lock_guard lock(_heldMutex);
    _appNavigations.push_back(NavigationKey(url));
    if (_appNavigations.size() > MAX_PENDING_APP_NAVIGATIONS) _appNavigations.pop_front();
}

void ChromiumWebPage::OnRequestPaused(const nlohmann::json& params) {
    const std::string requestId = cdp::TextField(params, "requestId");
    // Only the main frame's documents are held; a page target's main frame has the target's id.
    if (cdp::TextField(params, "frameId") != _session.TargetId()) {
        Answer(requestId, NavigationDecision::Allow());
        return;
    }
    Answer(requestId, Decide(HeldRequest(params)));
}

// The app's own navigations were noted before they were sent, so their requests find them here.
NavigationRequest ChromiumWebPage::HeldRequest(const nlohmann::json& params) {
    NavigationRequest request;
    request.url = cdp::TextField(cdp::Field(params, "request"), "url");
    const std::string requestId = cdp::TextField(params, "requestId");
    const std::string redirectedFrom = cdp::TextField(params, "redirectedRequestId");
    std::lock_guard lock(_heldMutex);
    if (!redirectedFrom.empty() && _appRequests.erase(redirectedFrom) > 0) {
        request.startedByApp = true;
    } else if (auto noted =
                   std::find(_appNavigations.begin(), _appNavigations.end(), NavigationKey(request.url));
               noted != _appNavigations.end()) {
        _appNavigations.erase(noted);
        request.startedByApp = true;
    }
    if (request.startedByApp) _appRequests.insert(requestId);
    return request;
}

NavigationDecision ChromiumWebPage::Decide(const NavigationRequest& request) {
    if (IsRefusedMainFrameUrl(request.url)) return NavigationDecision::Refuse();
    NavigationFilter filter;
    {
        std::lock_guard lock(_heldMutex);
        filter = _navigationFilter;
    }
    if (!filter) return NavigationDecision::Allow();
    try {
        return filter(request);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("[WebPage] The navigation filter failed, navigation dropped: ") +
                          e.what());
    } catch (...) {
        eng::Log::Warning("[WebPage] The navigation filter failed, navigation dropped");
    }
    return NavigationDecision::Refuse();
}

// Sent from the I/O thread; an answer the browser refuses (the page went meanwhile) needs no report.
void ChromiumWebPage::Answer(const std::string& requestId, const NavigationDecision& decision) {
    cdp::Connection& connection = _browser->GetConnection();
    const std::string& sessionId = _session.SessionId();
    switch (decision.verdict) {
        case NavigationVerdict::Allow:
            connection.SendAtOnce("Fetch.continueRequest", {{"requestId", requestId}}, sessionId);
            return;
        case NavigationVerdict::Rewrite:
            connection.SendAtOnce(
                "Fetch.fulfillRequest",
                {{"requestId", requestId},
                 {"responseCode", 302},
                 {"responseHeaders",
                  nlohmann::json::array({{{"name", "Location"}, {"value", decision.url}}})}},
                sessionId);
            return;
        case NavigationVerdict::Refuse:
            // A navigation answered "204 No Content" is abandoned: the page stays as it was.
            connection.SendAtOnce("Fetch.fulfillRequest",
                                  {{"requestId", requestId},
                                   {"responseCode", 204},
                                   {"responseHeaders", nlohmann::json::array()}},
                                  sessionId);
            return;
    }
}

void ChromiumWebPage::OnWindowOpen(const nlohmann::json& params) {
    OfferPopup(params.value("url", ""), params.value("userGesture", false));
}

void ChromiumWebPage::OnNewWindowOffered(const nlohmann::json& params) {
    if (params.value("name", "") != OFFER_BINDING) return;
    const auto offer = nlohmann::json::parse(params.value("payload", ""), nullptr, false);
    if (!offer.is_object()) return;
    OfferPopup(offer.value("url", ""), offer.value("gesture", false));
}

void ChromiumWebPage::OfferPopup(const std::string& url, bool userGesture) {
    if (!userGesture) {
        eng::Log::Info("[WebPage] Dropped a window opened without a user gesture: " + url);
        return;
    }
    if (url.empty() || url == "about:blank" || IsRefusedMainFrameUrl(url)) return;
    // Not the app's own navigation: the filter judges it like any link of the page.
    _session.Navigate(url, [url](const cdp::CommandResult& result) {
        if (!result.ok)
            eng::Log::Info("[WebPage] The page did not go to its popup's " + url + ": " + result.error);
    });
}

void ChromiumWebPage::OnFrameTargetAttached(const nlohmann::json& params) {
    const std::string sessionId = params.value("sessionId", "");
    cdp::Connection& connection = _browser->GetConnection();
    if (cdp::TextField(cdp::Field(params, "targetInfo"), "type") == "iframe") {
        _frameSessions.push_back(sessionId);
        SubscribeToNewWindows(sessionId);
        connection.Send("Page.enable", nlohmann::json::object(), sessionId, nullptr);
        // A binding reaches a frame's scripts only while its session's Runtime is on; without it
        // the new-window script finds no binding and leaves window.open to the browser.
        connection.Send("Runtime.enable", nlohmann::json::object(), sessionId, nullptr);
        for (auto& [method, commandParams] : NewWindowCommands())
            connection.Send(method, std::move(commandParams), sessionId, nullptr);
        connection.Send("Runtime.runIfWaitingForDebugger", nlohmann::json::object(), sessionId, nullptr);
        return;
    }
    connection.Send("Runtime.runIfWaitingForDebugger", nlohmann::json::object(), sessionId, nullptr);
    SendLogged("Target.detachFromTarget", {{"sessionId", sessionId}});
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
