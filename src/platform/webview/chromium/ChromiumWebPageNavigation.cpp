// ChromiumWebPage: navigations of the page and its frames held until the app's filter answers, the
// addresses the view comes to stand on without a held request judged and undone when refused, popups
// turned into navigations of the page itself, and scripts run in every frame, other sites' included.
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "platform/webview/NavigationUrls.h"
#include "platform/webview/chromium/ChromiumWebPage.h"
#include "platform/webview/chromium/ProtocolFields.h"

namespace plat {
namespace {

// More than the few loads the app makes in a row (a reset: blank page, then home).
constexpr size_t MAX_PENDING_APP_NAVIGATIONS = 8;
// Allowed requests whose documents have not committed yet: a load and its redirects.
constexpr size_t MAX_PENDING_ALLOWED_LOADS = 8;

// What the refused document or address plays is silenced at once; the page then leaves it.
constexpr const char* SILENCE_SCRIPT =
    "try{document.querySelectorAll('video,audio').forEach(m=>{m.muted=true;m.pause();});}catch(e){}";

void PushBounded(std::deque<std::string>& keys, std::string key, size_t limit) {
    keys.push_back(std::move(key));
    if (keys.size() > limit) keys.pop_front();
}

bool TakeKey(std::deque<std::string>& keys, const std::string& key) {
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) return false;
    keys.erase(found);
    return true;
}

bool IsWebAddress(const std::string& url) {
    return eng::text::StartsWith(url, "https://", true) || eng::text::StartsWith(url, "http://", true);
}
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

// Runs before each document's own scripts: window.open, links or forms aimed at another window, and
// middle or modified clicks (a new tab or window in any browser) open nothing; their address is
// handed to the app instead, with whether a tap led to it.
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
  const linkOf = (event) =>
    event.target && event.target.closest ? event.target.closest('a[href],area[href]') : null;
  const modified = (event) => event.ctrlKey || event.metaKey || event.shiftKey || event.button === 1;
  window.open = function (url) { if (url !== undefined && url !== null && url !== '') hand(url); return null; };
  const onClick = (event) => {
    const link = linkOf(event);
    if (!link || !(elsewhere(link.getAttribute('target')) || modified(event))) return;
    event.preventDefault();
    hand(link.href);
  };
  window.addEventListener('click', onClick, true);
  window.addEventListener('auxclick', (event) => { if (event.button === 1) onClick(event); }, true);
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
    SetHolding(_session.SessionId(), holds);
    for (const std::string& frameSession : _frameSessions) SetHolding(frameSession, holds);
}

// Document requests of the session's frames wait for the filter (the main frame's and those of the
// frames in its process, or a frame's of another site in its own session).
void ChromiumWebPage::SetHolding(const std::string& sessionId, bool holds) {
    auto logged = [](const char* method) {
        return [method](const cdp::CommandResult& result) {
            if (!result.ok)
                eng::Log::Warning(std::string("[WebPage] ") + method + " failed: " + result.error);
        };
    };
    cdp::Connection& connection = _browser->GetConnection();
    if (!holds) {
        connection.Send("Fetch.disable", nlohmann::json::object(), sessionId, logged("Fetch.disable"));
        return;
    }
    nlohmann::json documents = {
        {"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}};
    connection.Send("Fetch.enable", {{"patterns", nlohmann::json::array({documents})}}, sessionId,
                    logged("Fetch.enable"));
}

// The bypass holds only while the session's network domain is on; it keeps no bodies.
void ChromiumWebPage::TurnOffUnheldLoading(const std::string& sessionId) {
    std::vector<std::pair<std::string, nlohmann::json>> commands = {
        {"Network.enable", {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}}},
        {"Network.setBypassServiceWorker", {{"bypass", true}}}};
    // Prerendering is the page's alone (frames cannot be asked).
    if (sessionId == _session.SessionId())
        commands.emplace_back("Page.setPrerenderingAllowed", nlohmann::json{{"isAllowed", false}});
    for (auto& [method, params] : commands) {
        _browser->GetConnection().Send(
            method, std::move(params), sessionId, [method](const cdp::CommandResult& result) {
                if (!result.ok) eng::Log::Warning("[WebPage] " + method + " failed: " + result.error);
            });
    }
}

void ChromiumWebPage::SubscribeToNavigationEvents() {
    // Taken on the I/O thread: the destructor's Unsubscribe waits for a running call, so `this`
    // outlives every call.
    cdp::Connection& connection = _browser->GetConnection();
    const std::string& sessionId = _session.SessionId();
    _subscriptions.push_back(connection.SubscribeAtOnce(
        "Fetch.requestPaused", sessionId,
        [this, sessionId](const nlohmann::json& params) { OnRequestPaused(params, sessionId, false); }));
    // Seen on the I/O thread before the main thread's handlers, which then know what was refused.
    _subscriptions.push_back(
        connection.ObserveAtOnce("Page.frameNavigated", sessionId,
                                 [this](const nlohmann::json& params) { OnDocumentCommitted(params); }));
    _subscriptions.push_back(connection.ObserveAtOnce(
        "Page.navigatedWithinDocument", sessionId,
        [this](const nlohmann::json& params) { OnAddressChangedInDocument(params); }));
    SubscribeToFrameTargets(sessionId, _subscriptions);
    SubscribeToNewWindows(sessionId, _subscriptions);
    TurnOffUnheldLoading(sessionId);
}

void ChromiumWebPage::SubscribeToNewWindows(const std::string& sessionId,
                                            std::vector<cdp::SubscriptionId>& into) {
    Self self = weak_from_this();
    cdp::Connection& connection = _browser->GetConnection();
    // A window that opened all the same (the browser closes it) is offered too.
    into.push_back(connection.Subscribe("Page.windowOpen", sessionId, [self](const nlohmann::json& params) {
        if (auto page = self.lock()) page->OnWindowOpen(params);
    }));
    into.push_back(
        connection.Subscribe("Runtime.bindingCalled", sessionId, [self](const nlohmann::json& params) {
            if (auto page = self.lock()) page->OnNewWindowOffered(params);
        }));
}

void ChromiumWebPage::NoteAppNavigation(const std::string& url) {
    std::lock_guard lock(_heldMutex);
    _appNavigations.push_back(NavigationKey(url));
    if (_appNavigations.size() > MAX_PENDING_APP_NAVIGATIONS) _appNavigations.pop_front();
}

std::string ChromiumWebPage::LastAllowedUrl() {
    std::lock_guard lock(_heldMutex);
    return _lastAllowedUrl;
}

void ChromiumWebPage::OnRequestPaused(const nlohmann::json& params, const std::string& sessionId,
                                      bool frameSession) {
    // A page target's main frame has the target's id; every other frame is one of its frames.
    const bool inFrame = frameSession || cdp::TextField(params, "frameId") != _session.TargetId();
    NavigationRequest request = HeldRequest(params, inFrame);
    const NavigationDecision decision = Decide(request);
    if (!inFrame && decision.verdict == NavigationVerdict::Allow) {
        std::lock_guard lock(_heldMutex);
        PushBounded(_allowedLoads, NavigationKey(request.url), MAX_PENDING_ALLOWED_LOADS);
    }
    Answer(cdp::TextField(params, "requestId"), decision, sessionId);
}

// The app's own navigations were noted before they were sent, so their requests find them here; the
// app never navigates a frame.
NavigationRequest ChromiumWebPage::HeldRequest(const nlohmann::json& params, bool inFrame) {
    NavigationRequest request;
    request.url = cdp::TextField(cdp::Field(params, "request"), "url");
    request.inFrame = inFrame;
    if (inFrame) return request;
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
void ChromiumWebPage::Answer(const std::string& requestId, const NavigationDecision& decision,
                             const std::string& sessionId) {
    cdp::Connection& connection = _browser->GetConnection();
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

void ChromiumWebPage::OnDocumentCommitted(const nlohmann::json& params) {
    const nlohmann::json& frame = cdp::Field(params, "frame");
    if (!frame.is_object() || frame.contains("parentId")) return;
    // An error page stands for the address it could not reach.
    const std::string unreachable = cdp::TextField(frame, "unreachableUrl");
    const std::string shown =
        unreachable.empty() ? cdp::TextField(frame, "url") + cdp::TextField(frame, "urlFragment") : unreachable;
    bool judged;
    {
        std::lock_guard lock(_heldMutex);
        const std::string key = NavigationKey(shown);
        judged = TakeKey(_allowedLoads, key) || TakeKey(_appNavigations, key);
    }
    if (judged) {
        RememberAllowed(shown);
        return;
    }
    JudgeShown(shown, "document " + cdp::TextField(frame, "loaderId"));
}

void ChromiumWebPage::OnAddressChangedInDocument(const nlohmann::json& params) {
    if (cdp::TextField(params, "frameId") != _session.TargetId()) return;
    const std::string url = cdp::TextField(params, "url");
    {
        // A move to another part of the same address (a fragment) needs no judging.
        std::lock_guard lock(_heldMutex);
        if (!_lastAllowedUrl.empty() && NavigationKey(url) == NavigationKey(_lastAllowedUrl)) {
            _lastAllowedUrl = url;
            return;
        }
    }
    JudgeShown(url, "address " + url);
}

void ChromiumWebPage::JudgeShown(const std::string& url, const std::string& refusalKey) {
    NavigationRequest request;
    request.url = url;
    request.stage = NavigationStage::Shown;
    const NavigationDecision decision = Decide(request);
    if (decision.verdict == NavigationVerdict::Allow) RememberAllowed(url);
    if (decision.verdict != NavigationVerdict::Refuse) return;
    {
        std::lock_guard lock(_heldMutex);
        _refusedShown.insert(refusalKey);
    }
    GoBackToAllowed(decision);
}

void ChromiumWebPage::RememberAllowed(const std::string& url) {
    if (!IsWebAddress(url)) return;
    std::lock_guard lock(_heldMutex);
    _lastAllowedUrl = url;
}

// The page goes back to the last address it was allowed if it still is, else to the one the
// refusal names; with neither, it stays frozen on the picture of the page before.
void ChromiumWebPage::GoBackToAllowed(const NavigationDecision& refusal) {
    std::string target = LastAllowedUrl();
    if (!target.empty()) {
        NavigationRequest again;
        again.url = target;
        if (Decide(again).verdict != NavigationVerdict::Allow) target.clear();
    }
    if (target.empty()) target = refusal.url;
    if (target.empty()) return;
    NoteAppNavigation(target);
    cdp::Connection& connection = _browser->GetConnection();
    connection.SendAtOnce("Runtime.evaluate", {{"expression", SILENCE_SCRIPT}}, _session.SessionId());
    connection.SendAtOnce("Page.navigate", {{"url", target}}, _session.SessionId());
}

bool ChromiumWebPage::RefusalPending() {
    std::lock_guard lock(_heldMutex);
    return !_refusedShown.empty();
}

bool ChromiumWebPage::TakeRefusal(const std::string& key) {
    std::lock_guard lock(_heldMutex);
    return _refusedShown.erase(key) > 0;
}

void ChromiumWebPage::OnWindowOpen(const nlohmann::json& params) {
    OfferPopup(cdp::TextField(params, "url"), cdp::FlagField(params, "userGesture"));
}

void ChromiumWebPage::OnNewWindowOffered(const nlohmann::json& params) {
    if (cdp::TextField(params, "name") != OFFER_BINDING) return;
    const auto offer = nlohmann::json::parse(cdp::TextField(params, "payload"), nullptr, false);
    if (!offer.is_object()) return;
    OfferPopup(cdp::TextField(offer, "url"), cdp::FlagField(offer, "gesture"));
}

void ChromiumWebPage::OfferPopup(const std::string& url, bool userGesture) {
    if (!userGesture) {
        eng::Log::Info("[WebPage] Dropped a window opened without a user gesture: " + url);
        return;
    }
    // data:, blob: and about: content has no address the filter could judge: never a page of its own.
    if (!IsWebAddress(url)) {
        eng::Log::Info("[WebPage] Dropped a window with no web address: " + url.substr(0, 60));
        return;
    }
    // Not the app's own navigation: the filter judges it like any link of the page.
    _session.Navigate(url, [url](const cdp::CommandResult& result) {
        if (!result.ok)
            eng::Log::Info("[WebPage] The page did not go to its popup's " + url + ": " + result.error);
    });
}

// `parentSessionId`: the session that attached it, the page's or that of a frame of another site.
void ChromiumWebPage::OnFrameTargetAttached(const nlohmann::json& params,
                                            const std::string& parentSessionId) {
    const std::string sessionId = cdp::TextField(params, "sessionId");
    cdp::Connection& connection = _browser->GetConnection();
    if (cdp::TextField(cdp::Field(params, "targetInfo"), "type") != "iframe") {
        // Detached once it runs: a service worker left before it ran never starts.
        Self self = weak_from_this();
        connection.Send("Runtime.runIfWaitingForDebugger", nlohmann::json::object(), sessionId,
                        [self, sessionId, parentSessionId](const cdp::CommandResult&) {
                            if (auto page = self.lock())
                                page->_browser->GetConnection().Send("Target.detachFromTarget",
                                                                     {{"sessionId", sessionId}},
                                                                     parentSessionId, nullptr);
                        });
        return;
    }
    _frameSessions.push_back(sessionId);
    std::vector<cdp::SubscriptionId>& subscriptions = _frameSubscriptions[sessionId];
    SubscribeToNewWindows(sessionId, subscriptions);
    // Its own navigations (a link inside it, its scripts, a refresh) are held to the frame rule,
    // and the frames of other sites inside it are attached the same way.
    subscriptions.push_back(connection.SubscribeAtOnce(
        "Fetch.requestPaused", sessionId,
        [this, sessionId](const nlohmann::json& paused) { OnRequestPaused(paused, sessionId, true); }));
    SubscribeToFrameTargets(sessionId, subscriptions);
    if (HoldsNavigations()) SetHolding(sessionId, true);
    TurnOffUnheldLoading(sessionId);
    connection.Send("Target.setAutoAttach",
                    {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}, sessionId,
                    nullptr);
    connection.Send("Page.enable", nlohmann::json::object(), sessionId, nullptr);
    // A binding reaches a frame's scripts only while its session's Runtime is on; without it
    // the new-window script finds no binding and leaves window.open to the browser.
    connection.Send("Runtime.enable", nlohmann::json::object(), sessionId, nullptr);
    for (auto& [method, commandParams] : NewWindowCommands())
        connection.Send(method, std::move(commandParams), sessionId, nullptr);
    connection.Send("Runtime.runIfWaitingForDebugger", nlohmann::json::object(), sessionId, nullptr);
}

void ChromiumWebPage::SubscribeToFrameTargets(const std::string& sessionId,
                                              std::vector<cdp::SubscriptionId>& into) {
    Self self = weak_from_this();
    cdp::Connection& connection = _browser->GetConnection();
    into.push_back(connection.Subscribe("Target.attachedToTarget", sessionId,
                                        [self, sessionId](const nlohmann::json& params) {
                                            if (auto page = self.lock())
                                                page->OnFrameTargetAttached(params, sessionId);
                                        }));
    into.push_back(
        connection.Subscribe("Target.detachedFromTarget", sessionId, [self](const nlohmann::json& params) {
            if (auto page = self.lock()) page->OnFrameTargetDetached(params);
        }));
}

void ChromiumWebPage::OnFrameTargetDetached(const nlohmann::json& params) {
    const std::string sessionId = cdp::TextField(params, "sessionId");
    std::erase(_frameSessions, sessionId);
    const auto subscriptions = _frameSubscriptions.find(sessionId);
    if (subscriptions == _frameSubscriptions.end()) return;
    for (auto id : subscriptions->second) _browser->GetConnection().Unsubscribe(id);
    _frameSubscriptions.erase(subscriptions);
}

bool ChromiumWebPage::HoldsNavigations() {
    std::lock_guard lock(_heldMutex);
    return static_cast<bool>(_navigationFilter);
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

eng::Task<void> ChromiumWebPage::RunScriptInEveryFrame(const std::string& script) { return RunInFrames(script); }

eng::Task<std::vector<std::string>> ChromiumWebPage::ReadFrameIds() {
    const std::string treeMethod = "Page.getFrameTree", treeKey = "frameTree";
    std::vector<std::string> frameIds;
    try {
        eng::Task<nlohmann::json> reading = SendOn(_session.SessionId(), treeMethod, nlohmann::json::object());
        const nlohmann::json tree = co_await reading;
        CollectFrameIds(tree.at(treeKey), frameIds);
    } catch (const std::exception& e) {
        eng::Log::Info(std::string("[WebPage] The page's frames could not be read: ") + e.what());
    }
    co_return frameIds;
}

// Frames of this process get the script in an isolated world (the page's own scripts cannot stop
// it; the document is shared); frames of other sites in their own sessions. A frame that goes
// meanwhile (the page navigates) only misses the script.
eng::Task<void> ChromiumWebPage::RunInFrames(std::string script) {
    const std::string worldMethod = "Page.createIsolatedWorld", evaluateMethod = "Runtime.evaluate",
                      contextKey = "executionContextId";
    const std::string sessionId = _session.SessionId();
    const std::vector<std::string> frameSessions = _frameSessions;
    eng::Task<std::vector<std::string>> readingIds = ReadFrameIds();
    const std::vector<std::string> frameIds = co_await readingIds;
    for (const std::string& frameId : frameIds) {
        try {
            eng::Task<nlohmann::json> world =
                SendOn(sessionId, worldMethod, {{"frameId", frameId}, {"worldName", ISOLATED_WORLD}});
            const nlohmann::json created = co_await world;
            eng::Task<nlohmann::json> run =
                SendOn(sessionId, evaluateMethod, {{"expression", script}, {"contextId", created.value(contextKey, 0)}});
            co_await run;
        } catch (const std::exception& e) {
            eng::Log::Info("[WebPage] A frame missed the script: " + std::string(e.what()));
        }
    }
    for (const std::string& frameSession : frameSessions) {
        try {
            eng::Task<nlohmann::json> run = SendOn(frameSession, evaluateMethod, {{"expression", script}});
            co_await run;
        } catch (const std::exception& e) {
            eng::Log::Info("[WebPage] A frame of another site missed the script: " + std::string(e.what()));
        }
    }
}

}  // namespace plat
