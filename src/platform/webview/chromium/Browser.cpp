// Browser: start, death detection, orderly shutdown and page-target creation over the connection.
#include "platform/webview/chromium/Browser.h"

#include <utility>

#include "engine/core/Log.h"
#include "platform/webview/chromium/ProtocolFields.h"

namespace plat::cdp {
namespace {

constexpr std::chrono::milliseconds CLOSE_GRACE{3000};

}  // namespace

Browser::~Browser() { Shutdown(); }

bool Browser::Start(const BrowserOptions& options, std::string& error) {
    if (IsRunning()) {
        error = "the browser is already running";
        return false;
    }
    BrowserPipes pipes;
    if (!_process.Start(options, pipes, error)) return false;
    _connection = std::make_unique<Connection>(pipes.commandFd, pipes.eventFd);
    _capture.reset();
    if (options.privateDisplay) {
        _capture = WindowCapture::Connect(_process.PrivateDisplay(), _process.PrivateDisplayCookie(), error);
        if (!_capture) {
            Shutdown();
            return false;
        }
        _windowSize = *options.privateDisplay;
        eng::Log::Info("[Browser] Pages in windows of the private display " + _process.PrivateDisplay());
    }
    _ended = false;
    KeepToOwnPages();
    return true;
}

void Browser::Attach(int commandFd, int eventFd) {
    _connection = std::make_unique<Connection>(commandFd, eventFd);
    _capture.reset();
    _ended = false;
    KeepToOwnPages();
}

void Browser::Poll() {
    if (!_connection || _ended) return;
    _connection->Poll();
    // Either side may show the death first: the pipe's end of file or the process's exit.
    if (_connection->IsOpen() && !_process.HasExited()) return;
    EndAfterDeath();
}

bool Browser::WaitForInbound(std::chrono::milliseconds timeout) {
    return _connection && _connection->WaitForInbound(timeout);
}

void Browser::EndAfterDeath() {
    _process.Stop(std::chrono::milliseconds(0));  // a browser that is alive but unreachable is ended too
    _connection->Close("browser has gone (" + _process.ExitDescription() + ")");
    _ended = true;
    eng::Log::Warning("[Browser] The browser has gone: " + _process.ExitDescription());
}

void Browser::Shutdown() {
    if (!_connection) return;
    if (_connection->IsOpen()) {
        _connection->Send("Browser.close", nlohmann::json::object(), "", nullptr);
        _process.Stop(CLOSE_GRACE);
    }
    _process.Stop(std::chrono::milliseconds(0));
    _connection->Close("browser shut down");
    _ended = true;
}

void Browser::CreatePage(PageCallback callback) {
    if (!_connection) {
        callback(std::nullopt, "the browser is not started");
        return;
    }
    ++_pagesBeingCreated;
    nlohmann::json target = {{"url", "about:blank"}};
    // A window as large as the display, so every view fits in it unscaled.
    if (_capture)
        target.update({{"newWindow", true},
                       {"left", 0},
                       {"top", 0},
                       {"width", _windowSize.width},
                       {"height", _windowSize.height}});
    _connection->Send("Target.createTarget", target, "",
                      [this, callback = std::move(callback)](const CommandResult& created) {
                          --_pagesBeingCreated;
                          const std::string targetId = created.ok ? TextField(created.value, "targetId") : "";
                          if (!targetId.empty()) {
                              _ownPages.insert(targetId);
                              _foreignPageHold.AddOwnPage(targetId);
                          }
                          SettleHeldTargets();
                          if (targetId.empty()) {
                              callback(std::nullopt, created.ok ? "the browser named no new target" : created.error);
                              return;
                          }
                          AttachToPage(targetId, callback);
                      });
}

void Browser::AttachToPage(const std::string& targetId, PageCallback callback) {
    _connection->Send("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, "",
                      [this, targetId, callback = std::move(callback)](const CommandResult& attached) {
                          std::string sessionId = attached.ok ? TextField(attached.value, "sessionId") : "";
                          if (sessionId.empty()) {
                              ClosePage(targetId, nullptr);
                              callback(std::nullopt, attached.ok ? "the browser named no session" : attached.error);
                              return;
                          }
                          callback(PageSession(*_connection, targetId, std::move(sessionId)), {});
                      });
}

void Browser::ClosePage(const std::string& targetId, CommandCallback callback) {
    if (!_connection) return;
    _ownPages.erase(targetId);
    _crashedTargets.erase(targetId);
    _foreignPageHold.RemoveOwnPage(targetId);
    _connection->Send("Target.closeTarget", {{"targetId", targetId}}, "", std::move(callback));
}

void Browser::KeepToOwnPages() {
    _watchingTargets = false;
    _pagesBeingCreated = 0;
    _ownPages.clear();
    _crashedTargets.clear();
    _held.clear();
    _foreignPageHold.Install(*_connection);
    _connection->Send("Browser.setDownloadBehavior", {{"behavior", "deny"}}, "",
                      [](const CommandResult& result) {
                          if (!result.ok)
                              eng::Log::Warning("[Browser] Denying downloads failed: " + result.error);
                      });
    _connection->Subscribe("Target.attachedToTarget", "",
                           [this](const nlohmann::json& params) { OnTargetAttached(params); });
    _connection->Subscribe("Target.targetCrashed", "", [this](const nlohmann::json& params) {
        _crashedTargets.insert(TextField(params, "targetId"));
    });
    // New targets wait for the debugger, so a foreign page is closed before it has sent a request.
    _connection->Send("Target.setAutoAttach",
                      {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}, "",
                      [this](const CommandResult& result) {
                          if (!result.ok)
                              eng::Log::Warning("[Browser] Watching new pages failed: " + result.error);
                          _watchingTargets = result.ok;
                      });
}

void Browser::OnTargetAttached(const nlohmann::json& params) {
    const nlohmann::json& info = Field(params, "targetInfo");
    HeldTarget target{TextField(info, "targetId"), TextField(params, "sessionId"), TextField(info, "openerId"),
                      TextField(info, "type") == "page"};
    const bool waiting = FlagField(params, "waitingForDebugger");
    // Our own attachment to a page of ours comes back here too, not waiting: it is the page's session.
    if (_ownPages.count(target.targetId) && !waiting) return;
    if (!target.isPage || !_watchingTargets || _ownPages.count(target.targetId)) {
        Release(target);
        return;
    }
    _held.push_back(std::move(target));
    SettleHeldTargets();
}

void Browser::SettleHeldTargets() {
    std::vector<HeldTarget> stillHeld;
    for (auto& target : _held) {
        if (_ownPages.count(target.targetId)) {
            Release(target);
        } else if (_pagesBeingCreated == 0) {
            CloseForeignPage(target);
        } else {
            stillHeld.push_back(std::move(target));
        }
    }
    _held = std::move(stillHeld);
}

// Detached only once it runs: a service worker left by every session before it ran never starts.
void Browser::Release(const HeldTarget& target) {
    _connection->Send("Runtime.runIfWaitingForDebugger", nlohmann::json::object(), target.sessionId,
                      [this, sessionId = target.sessionId](const CommandResult&) {
                          _connection->Send("Target.detachFromTarget", {{"sessionId", sessionId}}, "", nullptr);
                      });
}

void Browser::CloseForeignPage(const HeldTarget& target) {
    eng::Log::Info("[Browser] Closed a page the app did not open");
    // A page opened by script shares its opener's process, which waits with it: it is let run (so
    // the opener goes on), with no script of its own running and every request it makes held and
    // never answered, until it is gone.
    _connection->Send("Emulation.setScriptExecutionDisabled", {{"value", true}}, target.sessionId, nullptr);
    nlohmann::json everything = {{"urlPattern", "*"}};
    _connection->Send(
        "Fetch.enable", {{"patterns", nlohmann::json::array({everything})}}, target.sessionId,
        [this, target](const CommandResult&) {
            _connection->Send("Runtime.runIfWaitingForDebugger", nlohmann::json::object(), target.sessionId,
                              nullptr);
            _connection->Send("Target.closeTarget", {{"targetId", target.targetId}}, "", nullptr);
        });
    // A new page comes to the front, which hides (and throttles) the page that opened it: that page
    // is brought back.
    if (_ownPages.count(target.openerId))
        _connection->Send("Target.activateTarget", {{"targetId", target.openerId}}, "", nullptr);
}

}  // namespace plat::cdp
