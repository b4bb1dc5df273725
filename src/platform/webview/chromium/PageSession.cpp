// PageSession: Page.navigate and Runtime.evaluate with their error shapes turned into failed results.
#include "platform/webview/chromium/PageSession.h"

#include <utility>

#include "platform/webview/chromium/ProtocolFields.h"

namespace plat::cdp {
namespace {

// Sends commands and subscriptions to one page's session, and turns replies that succeed as
// protocol but carry an error into failed results. Navigate and Evaluate wrap the caller's
// callback so that it sees the reply only after NavigationOutcome or EvaluationOutcome has judged
// it; the other calls pass results on unchanged. A result that has already failed goes through as
// it is, so callers need to check only ok.
CommandResult NavigationOutcome(const CommandResult& result) {
    if (!result.ok) return result;
    std::string errorText = TextField(result.value, "errorText");
    if (!errorText.empty()) return CommandResult{false, result.value, errorText};
    return result;
}

CommandResult EvaluationOutcome(const CommandResult& result) {
    if (!result.ok) return result;
    // Field gives null for a missing member, so null here means that nothing was thrown.
    const nlohmann::json& exception = Field(result.value, "exceptionDetails");
    if (!exception.is_null()) {
        const std::string text = TextField(exception, "text", "exception");
        // The error is the description, else the text, else "exception": a thrown Error gives its
        // description, while a thrown value without one gives a text such as "Uncaught".
        return CommandResult{false, nullptr, TextField(Field(exception, "exception"), "description", text)};
    }
    const nlohmann::json& remote = Field(result.value, "result");
    if (!remote.is_object()) return CommandResult{false, nullptr, "malformed evaluation result"};
    // An expression that yields undefined has no value member, so it succeeds with a null value.
    return CommandResult{true, Field(remote, "value"), {}};
}

}  // namespace

PageSession::PageSession(Connection& connection, std::string targetId, std::string sessionId)
    : _connection(&connection), _targetId(std::move(targetId)), _sessionId(std::move(sessionId)) {}

int PageSession::Send(const std::string& method, nlohmann::json params, CommandCallback callback) const {
    return _connection->Send(method, std::move(params), _sessionId, std::move(callback));
}

SubscriptionId PageSession::Subscribe(const std::string& method, EventCallback callback) const {
    return _connection->Subscribe(method, _sessionId, std::move(callback));
}

void PageSession::Enable(const std::string& domain, CommandCallback callback) const {
    Send(domain + ".enable", nlohmann::json::object(), std::move(callback));
}

void PageSession::Navigate(const std::string& url, CommandCallback callback) const {
    Send("Page.navigate", {{"url", url}}, [callback = std::move(callback)](const CommandResult& result) {
        // The wrapper itself is never empty, so an empty caller's callback has to be caught here.
        if (callback) callback(NavigationOutcome(result));
    });
}

void PageSession::Evaluate(const std::string& expression, CommandCallback callback) const {
    // The reply waits for a returned promise, and Send sets no time limit of its own, so a promise
    // unsettled after COMMAND_TIME_LIMIT (8000 ms) fails the command.
    nlohmann::json params = {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}};
    Send("Runtime.evaluate", std::move(params),
         [callback = std::move(callback)](const CommandResult& result) {
             if (callback) callback(EvaluationOutcome(result));
         });
}

}  // namespace plat::cdp
