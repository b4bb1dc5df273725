// Connection: command ids, response matching, event fan-out and failure of pending commands on close.
#include "platform/webview/chromium/Connection.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/ThreadCheck.h"
#include "platform/webview/chromium/ProtocolFields.h"

namespace plat::cdp {
namespace {

// Carries commands and events between the main thread and a browser over a pipe, as JSON messages.
// A sent command waits in _pending under its id until a response, its deadline, the end of its
// session or the close of the connection settles it. Received text is parsed in Receive(), where
// at-once subscribers see an event first; what they do not take queues in _inbox until Poll()
// hands it out on the main thread. Callbacks may call back into the connection, so entries leave
// _pending before their callbacks run. Nothing queued is delivered and no deadline is checked
// unless Poll() keeps being called.
const char* const BROWSER_GONE = "browser has gone";
const char* const SESSION_CLOSED = "page session closed";
const char* const NO_ANSWER = "no answer from the browser";
// What a page's session answers to the browser's own page commands while the page changes documents.
const char* const PAGE_BETWEEN_DOCUMENTS = "Not attached to an active page";
// Far deeper than any real message nests (a frame tree of the deepest page the app keeps to).
constexpr int MAX_NESTING = 200;

// Runs a listener; whatever it throws is logged and stops there.
template <typename Callback, typename... Args>
void InvokeListener(const Callback& callback, const Args&... args) {
    // An empty callback is allowed: the caller simply does not want to know the outcome.
    if (!callback) return;
    try {
        callback(args...);
    } catch (const std::exception& error) {
        eng::Log::Error(std::string("[DevTools] A listener failed: ") + error.what());
    } catch (...) {
        eng::Log::Error("[DevTools] A listener failed");
    }
}

CommandResult Failure(const std::string& error) { return CommandResult{false, nullptr, error}; }

// The message's JSON (discarded when it is not JSON), without the values nested deeper than
// MAX_NESTING: the parser does not recurse, but copies of a value do.
nlohmann::json ParseMessage(const std::string& text) {
    // The final false turns parse exceptions off, so broken text gives a discarded value. That
    // value is not an object, which is how Deliver() later notices and logs it.
    return nlohmann::json::parse(
        text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= MAX_NESTING; },
        false);
}

// The text of a protocol error; any shape the browser sends gives a text (it never throws).
std::string ProtocolErrorText(const nlohmann::json& error) {
    // An error of {"message": "No node", "data": "id 7"} gives "No node: id 7"; without a text
    // message it gives "protocol error: id 7".
    if (!error.is_object()) return "malformed protocol error";
    auto message = error.find("message");
    std::string text = message != error.end() && message->is_string() ? message->get<std::string>()
                                                                      : std::string("protocol error");
    auto data = error.find("data");
    if (data != error.end() && data->is_string()) text += ": " + data->get<std::string>();
    return text;
}

// What a response says: its error, or its result object (an absent result reads as an empty one; a
// result of another shape fails the command).
CommandResult ResponseResult(const nlohmann::json& message) {
    // The error is looked at first, so a message with both an error and a result counts as failed.
    // {"id": 4} alone succeeds with an empty object, while {"id": 4, "result": 7} fails.
    auto error = message.find("error");
    if (error != message.end()) return Failure(ProtocolErrorText(*error));
    auto result = message.find("result");
    if (result == message.end()) return CommandResult{true, nlohmann::json::object(), {}};
    if (!result->is_object()) return Failure("malformed reply");
    return CommandResult{true, *result, {}};
}

// The command as text; empty when it cannot be written (a string of invalid UTF-8).
std::string CommandText(const nlohmann::json& message) {
    // dump() throws on invalid UTF-8. A message that can be written has at least its braces, so an
    // empty text can only mean failure.
    try {
        return message.dump();
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

}  // namespace

// Subscribes to detachment before anyone else can, and events are told in order of subscription,
// so a lost session's commands have already failed when later subscribers hear of it.
Connection::Connection(int commandFd, int eventFd)
    : _channel(std::make_unique<PipeChannel>(commandFd, eventFd,
                                             [this](const std::string& text) { return Receive(text); })) {
    Subscribe("Target.detachedFromTarget", "",
              [this](const nlohmann::json& params) { FailSession(TextField(params, "sessionId")); });
}

// Emptying _atOnce under its mutex waits for an at-once listener that is still running and lets no
// further one start. Only then does closing fail the commands still pending, so their callbacks
// run during destruction.
Connection::~Connection() {
    {
        std::lock_guard lock(_atOnceMutex);
        _atOnce.clear();
    }
    Close("connection closed");
}

// Returns the command's id, or 0 when it failed at once; in that case the callback has already
// run, before Send() returns. Callers must be ready for that, for example by not holding a lock
// the callback needs.
int Connection::Send(const std::string& method, nlohmann::json params, const std::string& sessionId,
                     CommandCallback callback, std::chrono::milliseconds timeLimit) {
    ENG_ASSERT_MAIN_THREAD("Connection::Send");
    if (!_open) {
        InvokeListener(callback, Failure(_closeReason));
        return 0;
    }
    if (_detachedSessions.count(sessionId)) {
        InvokeListener(callback, Failure(SESSION_CLOSED));
        return 0;
    }
    int id = _nextCommandId++;
    // The message is turned into text before it is stored, so a command that cannot be written
    // never enters _pending, and a later resend, which changes only the id, can be written too.
    nlohmann::json message = CommandMessage(id, method, std::move(params), sessionId);
    const std::string text = CommandText(message);
    if (text.empty()) {
        InvokeListener(callback, Failure("the command is not valid UTF-8"));
        return 0;
    }
    // Behind a command waiting to be sent again, so the session's commands keep their order.
    PendingCommand command{sessionId, std::move(callback), std::chrono::steady_clock::now() + timeLimit,
                           sessionId.empty() ? nullptr : std::move(message), _resendingSessions.count(sessionId) > 0};
    // A waiting command is stored but not written; ResendWaiting() writes it after the pause. Its
    // deadline already runs meanwhile.
    if (!command.waiting && !_channel->Write(text)) {
        // The I/O thread saw the browser go; Poll() will close the connection with the reason.
        InvokeListener(command.callback, Failure(BROWSER_GONE));
        return 0;
    }
    // Storing after the write is early enough: a fast answer only reaches _inbox, and Poll()
    // matches it on this same main thread.
    _pending.emplace(id, std::move(command));
    return id;
}

// Method and session must both match exactly. An empty session id is no wildcard: it does not
// receive the events of page sessions.
SubscriptionId Connection::Subscribe(const std::string& method, const std::string& sessionId,
                                     EventCallback callback) {
    ENG_ASSERT_MAIN_THREAD("Connection::Subscribe");
    SubscriptionId id = _nextSubscriptionId++;
    _events.push_back(
        std::make_shared<EventSubscription>(EventSubscription{id, method, sessionId, std::move(callback)}));
    return id;
}

// The callback runs inside Receive(), before the event is queued for Poll(), and with _atOnceMutex
// held. It must therefore not subscribe at once or unsubscribe, which would lock the same mutex
// and change the list being walked.
SubscriptionId Connection::SubscribeAtOnce(const std::string& method, const std::string& sessionId,
                                           EventCallback callback) {
    SubscriptionId id = _nextSubscriptionId++;
    std::lock_guard lock(_atOnceMutex);
    _atOnce.push_back(EventSubscription{id, method, sessionId, std::move(callback)});
    return id;
}

// Sets passesOn, so the event goes on to later at-once subscribers and, if none of them takes it,
// to Poll(). The callback has the same limits as one given to SubscribeAtOnce().
SubscriptionId Connection::ObserveAtOnce(const std::string& method, const std::string& sessionId,
                                         EventCallback callback) {
    SubscriptionId id = _nextSubscriptionId++;
    std::lock_guard lock(_atOnceMutex);
    _atOnce.push_back(EventSubscription{id, method, sessionId, std::move(callback), true, true});
    return id;
}

// Keeps no entry in _pending: the result tells only whether the text was written, and
// DeliverResponse() ignores the answer. Nor is the command held or sent again when the page is
// between documents.
bool Connection::SendAtOnce(const std::string& method, nlohmann::json params, const std::string& sessionId) {
    const std::string text = CommandText(CommandMessage(_nextCommandId++, method, std::move(params), sessionId));
    return !text.empty() && _channel->Write(text);
}

// Null params become an empty object, and the session id is left out when empty, which addresses
// the browser itself instead of a page.
nlohmann::json Connection::CommandMessage(int id, const std::string& method, nlohmann::json params,
                                          const std::string& sessionId) const {
    nlohmann::json message = {{"id", id},
                              {"method", method},
                              {"params", params.is_null() ? nlohmann::json::object() : std::move(params)}};
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    return message;
}

SubscriptionId Connection::SubscribeClosed(ClosedCallback callback) {
    SubscriptionId id = _nextSubscriptionId++;
    _closedListeners.emplace(id, std::move(callback));
    return id;
}

// Ids come from one counter shared by the three kinds of subscription, so one id can be looked up
// in each list without hitting a stranger. An unknown id does nothing.
void Connection::Unsubscribe(SubscriptionId id) {
    _closedListeners.erase(id);
    {
        std::lock_guard lock(_atOnceMutex);
        std::erase_if(_atOnce, [id](const EventSubscription& subscription) { return subscription.id == id; });
    }
    for (auto it = _events.begin(); it != _events.end(); ++it) {
        // DeliverEvent() walks a copy of the list that shares these objects. Clearing the flag,
        // not just erasing the entry, keeps a listener removed during an event from still being
        // told of it.
        if ((*it)->id != id) continue;
        (*it)->active = false;
        _events.erase(it);
        return;
    }
}

// Hands out messages first, then the close, then the overdue failures. An answer already in the
// inbox thus wins over a deadline that passed 5 ms ago, and answers sent just before the browser
// went still reach their callbacks.
void Connection::Poll() {
    ENG_ASSERT_MAIN_THREAD("Connection::Poll");
    if (!_open) return;
    // The close is read first: every message that came before it is in the mailbox by then.
    ChannelInbox inbox = _channel->Take();
    std::vector<nlohmann::json> messages;
    {
        // Swapping holds the lock only briefly, so Receive() is not blocked while listeners run.
        // What arrives meanwhile is for the next Poll().
        std::lock_guard lock(_inboxMutex);
        messages.swap(_inbox);
    }
    for (const auto& message : messages) Deliver(message);
    if (inbox.closed) {
        FinishClosing(std::string(BROWSER_GONE) + " (" + inbox.closeReason + ")");
        return;
    }
    FailOverdueCommands();
}

// Also covers commands waiting to be sent again, since they stay in _pending with their first
// deadline.
void Connection::FailOverdueCommands() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::pair<int, CommandCallback>> overdue;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->second.deadline > now) {
            ++it;
            continue;
        }
        // Callbacks are collected first and run after the walk: one that sends a command or closes
        // the connection changes _pending and could invalidate the iterator.
        overdue.emplace_back(it->first, std::move(it->second.callback));
        it = _pending.erase(it);
    }
    for (auto& [id, callback] : overdue) {
        eng::Log::Warning("[DevTools] Command " + std::to_string(id) + " had no answer in time");
        InvokeListener(callback, Failure(NO_ANSWER));
    }
}

// A close met while waiting is seen at the end of the wait at the latest.
bool Connection::WaitForInbound(std::chrono::milliseconds timeout) {
    if (!_open) return false;
    if (_channel->WaitForInbox(std::chrono::milliseconds(0))) return true;
    std::unique_lock lock(_inboxMutex);
    // The condition is tested under the lock before sleeping, so a message that came just before
    // the wait is not missed, and a spurious wake-up does not end it.
    return _inboxReady.wait_for(lock, timeout, [this] { return !_inbox.empty(); }) ||
           _channel->WaitForInbox(std::chrono::milliseconds(0));
}

// Messages still in _inbox are not handed out afterwards, because Poll() returns once _open is
// false. A second call does nothing, so the first reason stays.
void Connection::Close(const std::string& reason) {
    if (!_open) return;
    _channel->Close(reason);
    FinishClosing(reason);
}

bool Connection::Receive(const std::string& text) {
    nlohmann::json message = ParseMessage(text);
    if (TakeAtOnce(message)) return true;
    {
        std::lock_guard lock(_inboxMutex);
        _inbox.push_back(std::move(message));
    }
    _inboxReady.notify_all();
    // The frame loop may be asleep waiting for input: the message is for its next frame.
    eng::MainThread::Wake();
    return true;
}

bool Connection::TakeAtOnce(const nlohmann::json& message) {
    // Responses carry an id and are left for Poll(), because _pending is used on the main thread
    // without a lock.
    if (!message.is_object() || message.contains("id")) return false;
    std::lock_guard lock(_atOnceMutex);
    if (_atOnce.empty()) return false;
    const std::string method = TextField(message, "method");
    const std::string sessionId = TextField(message, "sessionId");
    const nlohmann::json& params = Field(message, "params");
    if (!params.is_object()) return false;  // left to Poll(), which drops it
    for (const auto& subscription : _atOnce) {
        if (subscription.method != method || subscription.sessionId != sessionId) continue;
        InvokeListener(subscription.callback, params);
        // The first matching subscriber without passesOn takes the event: later ones and Poll() do
        // not see it. Order of subscription therefore matters, and an observer added after such a
        // subscriber is not told.
        if (!subscription.passesOn) return true;
    }
    return false;
}

void Connection::Deliver(const nlohmann::json& message) {
    if (!message.is_object()) {
        eng::Log::Warning("[DevTools] A message is not a JSON object");
        return;
    }
    try {
        auto id = message.find("id");
        // A message with neither an integer id nor a method is dropped without a log entry.
        if (id != message.end() && id->is_number_integer()) {
            DeliverResponse(id->get<int>(), message);
        } else if (message.contains("method")) {
            DeliverEvent(message);
        }
    } catch (const nlohmann::json::exception& error) {
        eng::Log::Warning(std::string("[DevTools] A message has an unexpected shape: ") + error.what());
    }
}

void Connection::DeliverResponse(int id, const nlohmann::json& message) {
    auto pending = _pending.find(id);
    // No entry is normal here: the command may have run out of time, lost its session or been sent
    // by SendAtOnce().
    if (pending == _pending.end()) return;
    if (HoldForResend(pending->second, message)) return;
    // The entry is gone before the callback runs, so the callback can send or close freely and
    // cannot be called a second time.
    CommandCallback callback = std::move(pending->second.callback);
    _pending.erase(pending);
    InvokeListener(callback, ResponseResult(message));
}

void Connection::DeliverEvent(const nlohmann::json& message) {
    const std::string method = TextField(message, "method");
    const std::string sessionId = TextField(message, "sessionId");
    const nlohmann::json& given = Field(message, "params");
    if (!given.is_null() && !given.is_object()) {
        eng::Log::Warning("[DevTools] An event of " + method + " has no parameter object");
        return;
    }
    const nlohmann::json params = given.is_null() ? nlohmann::json::object() : given;
    auto subscriptions = _events;  // listeners may subscribe or unsubscribe while being told
    for (const auto& subscription : subscriptions) {
        // The flag is read just before each call, so a listener unsubscribed by an earlier one in
        // this round is skipped. One added in this round is not in the copy and first hears the
        // next event.
        if (subscription->active && subscription->method == method && subscription->sessionId == sessionId) {
            InvokeListener(subscription->callback, params);
        }
    }
}

// Returns true when the response is swallowed and the command stays in _pending for another try;
// false lets the error reach the callback. Commands to the browser itself stored no message, so
// they are not held.
bool Connection::HoldForResend(PendingCommand& command, const nlohmann::json& message) {
    if (command.message.is_null() || TextField(Field(message, "error"), "message") != PAGE_BETWEEN_DOCUMENTS)
        return false;
    // A resend must fit before the deadline. If the pause were 100 ms and 80 ms were left, the
    // caller would get the browser's error now instead of a timeout later.
    if (std::chrono::steady_clock::now() + RESEND_PAUSE >= command.deadline) return false;
    command.waiting = true;
    // One timer serves the whole session: the first held command starts it, and further ones only
    // join the wait.
    if (!_resendingSessions.insert(command.sessionId).second) return true;
    // The posted task may outlive the connection; the weak pointer is checked before this is
    // touched.
    std::weak_ptr<int> alive = _lifetime;
    const double pauseSeconds = std::chrono::duration<double>(RESEND_PAUSE).count();
    eng::MainThread::PostAfter(pauseSeconds, [this, alive, sessionId = command.sessionId] {
        if (!alive.expired()) ResendWaiting(sessionId);
    });
    return true;
}

// In the order they were first sent (the map's order of ids), each under a new id.
void Connection::ResendWaiting(const std::string& sessionId) {
    // Clearing the mark first lets a command refused again start a new pause. The mark is already
    // gone if the session was detached meanwhile, and then there is nothing to send.
    if (_resendingSessions.erase(sessionId) == 0 || !_open) return;
    std::vector<PendingCommand> waiting;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (!it->second.waiting || it->second.sessionId != sessionId) {
            ++it;
            continue;
        }
        waiting.push_back(std::move(it->second));
        it = _pending.erase(it);
    }
    for (auto& command : waiting) {
        // From here the command answers to the new id, so the one Send() returned no longer finds
        // it. The deadline moves along unchanged, which bounds the number of tries.
        const int id = _nextCommandId++;
        command.message["id"] = id;
        command.waiting = false;
        if (!_channel->Write(CommandText(command.message))) {
            InvokeListener(command.callback, Failure(BROWSER_GONE));
            continue;
        }
        _pending.emplace(id, std::move(command));
    }
}

void Connection::FailSession(const std::string& sessionId) {
    if (sessionId.empty()) return;
    // Marked before the callbacks run, so one that reacts by sending to this session again is
    // refused at once in Send().
    _detachedSessions.insert(sessionId);
    _resendingSessions.erase(sessionId);
    std::vector<CommandCallback> failed;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->second.sessionId != sessionId) {
            ++it;
            continue;
        }
        failed.push_back(std::move(it->second.callback));
        it = _pending.erase(it);
    }
    for (auto& callback : failed) InvokeListener(callback, Failure(SESSION_CLOSED));
}

void Connection::FinishClosing(const std::string& reason) {
    if (!_open) return;
    // Closed before anyone is told: a callback that sends now fails at once with _closeReason, and
    // one that calls Close() returns without effect.
    _open = false;
    _closeReason = reason;
    // Moved out so that callbacks work on a separate map; the clear() gives the moved-from member
    // a known empty state.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [id, command] : pending) InvokeListener(command.callback, Failure(reason));
    // Told after the pending commands have failed, so a closed listener finds none left open. The
    // copy allows listeners to unsubscribe while being told.
    auto listeners = _closedListeners;
    for (auto& [id, listener] : listeners) InvokeListener(listener, reason);
}

}  // namespace plat::cdp
