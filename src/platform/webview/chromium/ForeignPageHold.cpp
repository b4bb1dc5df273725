// ForeignPageHold: target discovery and the browser-wide document hold, both answered at once.
#include "platform/webview/chromium/ForeignPageHold.h"

#include "engine/core/Log.h"
#include "platform/webview/chromium/ProtocolFields.h"

namespace plat::cdp {

// Decides the fate of each paused document request from two sets of ids: page targets the browser
// has announced, and pages the app has claimed as its own. Install subscribes the handlers and
// only then sends the commands that make the browser report targets and pause requests, so no
// early event is missed. The target and request handlers run on the connection's I/O thread while
// own pages are added and removed from the main thread, hence _mutex around both sets. The
// handlers capture this object and their subscription ids are not kept, so it must live as long as
// the connection can deliver events.
void ForeignPageHold::Install(Connection& connection) {
    {
        std::lock_guard lock(_mutex);
        _pageTargets.clear();
        _ownPages.clear();
    }
    connection.SubscribeAtOnce("Target.targetCreated", "",
                               [this](const nlohmann::json& params) { OnTargetCreated(params); });
    connection.SubscribeAtOnce("Target.targetDestroyed", "",
                               [this](const nlohmann::json& params) { OnTargetDestroyed(params); });
    connection.SubscribeAtOnce("Fetch.requestPaused", "", [this, &connection](const nlohmann::json& params) {
        OnRequestPaused(connection, params);
    });
    // The text is captured as a bare pointer and read when the response arrives, so pass string
    // literals only.
    auto logged = [](const char* what) {
        return [what](const CommandResult& result) {
            if (!result.ok) eng::Log::Warning(std::string("[Browser] ") + what + " failed: " + result.error);
        };
    };
    connection.Send("Target.setDiscoverTargets", {{"discover", true}}, "", logged("Discovering targets"));
    nlohmann::json documents = {
        {"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}};
    connection.Send("Fetch.enable", {{"patterns", nlohmann::json::array({documents})}}, "",
                    logged("Holding new pages' requests"));
}

void ForeignPageHold::AddOwnPage(const std::string& targetId) {
    std::lock_guard lock(_mutex);
    _ownPages.insert(targetId);
}

void ForeignPageHold::RemoveOwnPage(const std::string& targetId) {
    std::lock_guard lock(_mutex);
    _ownPages.erase(targetId);
}

void ForeignPageHold::OnTargetCreated(const nlohmann::json& params) {
    const nlohmann::json& info = cdp::Field(params, "targetInfo");
    if (cdp::TextField(info, "type") != "page") return;
    // Other target types never enter the set, so a request carrying such an id is let through.
    std::lock_guard lock(_mutex);
    _pageTargets.insert(cdp::TextField(info, "targetId"));
}

void ForeignPageHold::OnTargetDestroyed(const nlohmann::json& params) {
    std::lock_guard lock(_mutex);
    _pageTargets.erase(cdp::TextField(params, "targetId"));
}

// A page target's main frame has the target's id.
void ForeignPageHold::OnRequestPaused(Connection& connection, const nlohmann::json& params) {
    const std::string frameId = cdp::TextField(params, "frameId");
    bool foreign;
    {
        std::lock_guard lock(_mutex);
        // With page target "A" announced, a request of frame "A" is foreign until AddOwnPage("A");
        // a subframe "B" is in neither set and continues. The lock ends before anything is sent.
        foreign = _pageTargets.count(frameId) > 0 && _ownPages.count(frameId) == 0;
    }
    const std::string requestId = cdp::TextField(params, "requestId");
    if (foreign) {
        // Runs on the I/O thread, where only SendAtOnce may be used. A paused request stays held
        // until it is failed or continued, so both paths must answer.
        connection.SendAtOnce("Fetch.failRequest",
                              {{"requestId", requestId}, {"errorReason", "BlockedByClient"}}, "");
        return;
    }
    connection.SendAtOnce("Fetch.continueRequest", {{"requestId", requestId}}, "");
}

}  // namespace plat::cdp
