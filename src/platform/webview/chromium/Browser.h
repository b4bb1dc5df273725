// Browser: the one Chromium of the app — its process, its DevTools connection, and its page targets.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/webview/chromium/BrowserProcess.h"
#include "platform/webview/chromium/Connection.h"
#include "platform/webview/chromium/ForeignPageHold.h"
#include "platform/webview/chromium/PageSession.h"
#include "platform/webview/chromium/WindowCapture.h"

namespace plat::cdp {

using PageCallback = std::function<void(std::optional<PageSession> page, const std::string& error)>;

// Main-thread object. Poll() once a frame delivers the connection's traffic and notices the
// browser's death: the connection then closes with "browser has gone (...)", which fails every
// pending command, and what is left of the browser's process group is ended.
// The browser keeps to the pages the app made: downloads are denied, and every other page target
// (a popup, a target=_blank link) is held before it loads anything and closed at once.
class Browser {
public:
    Browser() = default;
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    bool Start(const BrowserOptions& options, std::string& error);
    // Drives a browser reached over these pipe ends (commands written to commandFd, messages read
    // from eventFd) that the caller started: no process is watched or ended, and pages are headless.
    // For stand-ins of the browser (the pipe's fuzz target).
    void Attach(int commandFd, int eventFd);
    void Poll();
    // Blocks until Poll() has something to deliver or the timeout passes; true if it has.
    bool WaitForInbound(std::chrono::milliseconds timeout);
    // Asks the browser to close (so the profile is written out), then ends its whole process group.
    void Shutdown();

    bool IsRunning() const { return _connection && _connection->IsOpen(); }
    // Valid from a successful Start() on; it stays (closed) after the browser has gone. A new Start()
    // replaces it, which ends the page sessions of the old one.
    Connection& GetConnection() { return *_connection; }
    pid_t Pid() const { return _process.Pid(); }
    const std::string& ExitDescription() const { return _process.ExitDescription(); }

    // The private display's name (":N"); empty when headless.
    const std::string& PrivateDisplay() const { return _process.PrivateDisplay(); }
    // With a private display: what reads its windows (each page has one); nullptr when headless.
    WindowCapture* Capture() const { return _capture.get(); }

    // Opens a blank page target (in a window of its own on a private display) and attaches to it
    // with a flattened session.
    void CreatePage(PageCallback callback);
    void ClosePage(const std::string& targetId, CommandCallback callback);
    // Whether the target's renderer has died. The browser says so once, on its own connection, and
    // it may say it before the page's session exists (a new page put in a renderer already dying).
    bool HasCrashed(const std::string& targetId) const { return _crashedTargets.count(targetId) > 0; }

private:
    void AttachToPage(const std::string& targetId, PageCallback callback);
    void EndAfterDeath();

    // A target the browser attached on its own, paused before it runs.
    struct HeldTarget {
        std::string targetId;
        std::string sessionId;
        std::string openerId;
        bool isPage = false;
    };
    void KeepToOwnPages();
    void OnTargetAttached(const nlohmann::json& params);
    // Held pages wait while a page of ours is being created (it may be one of them).
    void SettleHeldTargets();
    void Release(const HeldTarget& target);
    void CloseForeignPage(const HeldTarget& target);

    BrowserProcess _process;
    // Declared before the connection, whose I/O thread calls it, so it outlives that thread.
    ForeignPageHold _foreignPageHold;
    std::unique_ptr<Connection> _connection;
    std::unique_ptr<WindowCapture> _capture;
    BrowserOptions::DisplaySize _windowSize;
    bool _ended = false;
    // Targets attached before the watch began are the browser's own start-up pages: left alone.
    bool _watchingTargets = false;
    int _pagesBeingCreated = 0;
    std::set<std::string> _ownPages;
    std::set<std::string> _crashedTargets;
    std::vector<HeldTarget> _held;

};

}  // namespace plat::cdp
