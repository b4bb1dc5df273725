// Browser: start, death detection, orderly shutdown and page-target creation over the connection.
#include "platform/webview/chromium/Browser.h"

#include <utility>

#include "engine/core/Log.h"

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
    _ended = false;
    return true;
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
    eng::Log::Warning("Browser has gone: " + _process.ExitDescription());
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
    _connection->Send("Target.createTarget", {{"url", "about:blank"}}, "",
                      [this, callback = std::move(callback)](const CommandResult& created) {
                          if (!created.ok) {
                              callback(std::nullopt, created.error);
                              return;
                          }
                          AttachToPage(created.value.value("targetId", std::string()), callback);
                      });
}

void Browser::AttachToPage(const std::string& targetId, PageCallback callback) {
    _connection->Send("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, "",
                      [this, targetId, callback = std::move(callback)](const CommandResult& attached) {
                          if (!attached.ok) {
                              ClosePage(targetId, nullptr);
                              callback(std::nullopt, attached.error);
                              return;
                          }
                          std::string sessionId = attached.value.value("sessionId", std::string());
                          callback(PageSession(*_connection, targetId, std::move(sessionId)), {});
                      });
}

void Browser::ClosePage(const std::string& targetId, CommandCallback callback) {
    if (!_connection) return;
    _connection->Send("Target.closeTarget", {{"targetId", targetId}}, "", std::move(callback));
}

}  // namespace plat::cdp
