// PageSession: one attached page target and the few page commands the backend needs by name.
#pragma once

#include <string>

#include "platform/webview/chromium/Connection.h"

namespace plat::cdp {

// A value handle: the connection must outlive it. Commands go to the page's flattened session.
class PageSession {
public:
    PageSession(Connection& connection, std::string targetId, std::string sessionId);

    const std::string& TargetId() const { return _targetId; }
    const std::string& SessionId() const { return _sessionId; }

    int Send(const std::string& method, nlohmann::json params, CommandCallback callback) const;
    SubscriptionId Subscribe(const std::string& method, EventCallback callback) const;
    // "<Domain>.enable", e.g. Enable("Page").
    void Enable(const std::string& domain, CommandCallback callback) const;
    // Fails with the browser's error text when the navigation itself fails.
    void Navigate(const std::string& url, CommandCallback callback) const;
    // Evaluates the expression (awaiting a promise it returns); the result's value is the JSON value.
    // A thrown exception fails the command with its description.
    void Evaluate(const std::string& expression, CommandCallback callback) const;

private:
    Connection* _connection;
    std::string _targetId;
    std::string _sessionId;
};

}  // namespace plat::cdp
