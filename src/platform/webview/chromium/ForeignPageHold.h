// ForeignPageHold: the first request of a page the app did not open never leaves the browser.
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "platform/webview/chromium/Connection.h"

namespace plat::cdp {

// A new page target starts its navigation before the app can attach to it and hold its requests
// there: every document request is therefore held on the browser's own session too, and answered on
// the connection's I/O thread as it arrives — failed when it is the main frame of a page target the
// app did not make, let through otherwise (the app's pages hold their own for the navigation filter).
// The browser announces each new target before it sends any request of it.
class ForeignPageHold {
public:
    // Main thread, once per connection: discovers targets and holds document requests.
    void Install(Connection& connection);
    // Main thread: the app's own page targets.
    void AddOwnPage(const std::string& targetId);
    void RemoveOwnPage(const std::string& targetId);

private:
    void OnTargetCreated(const nlohmann::json& params);
    void OnTargetDestroyed(const nlohmann::json& params);
    void OnRequestPaused(Connection& connection, const nlohmann::json& params);

    std::mutex _mutex;
    std::set<std::string> _pageTargets;
    std::set<std::string> _ownPages;
};

}  // namespace plat::cdp
