// Connection: DevTools protocol commands, responses and events over the browser's debugging pipe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/webview/chromium/PipeChannel.h"

namespace plat::cdp {

// The outcome of one command: its result object, or the protocol's or the transport's error text.
struct CommandResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;
};

using CommandCallback = std::function<void(const CommandResult& result)>;
using EventCallback = std::function<void(const nlohmann::json& params)>;
using ClosedCallback = std::function<void(const std::string& reason)>;
using SubscriptionId = int;

// Main-thread object: Send, Subscribe and Poll are called from the main thread, and every callback
// runs inside Poll() (or inside Send when the connection has already closed). The I/O thread moves
// the texts, parses each message as it arrives, runs the events taken at once (SubscribeAtOnce) and
// leaves the other messages parsed in a mailbox that Poll() empties: no JSON is parsed on the main
// thread. When the connection closes, every
// pending command fails with the close reason, later commands fail at once, and the closed listeners are told
// once. Likewise, when a session detaches (its page closed or crashed), its pending and later commands fail
// instead of waiting. No command waits for ever: one the browser has not answered within its time limit
// fails (from Poll) with "no answer from the browser". A reply that is no JSON object with an object
// result fails its command; a command that cannot be written as JSON (invalid UTF-8) fails at once.
// While a page changes documents its session briefly refuses the browser's own page commands ("Not
// attached to an active page"): such a command is sent again a moment later, within its time limit,
// and the session's later commands wait behind it, so they still reach the browser in order (the
// resends run on the main thread's timers).
class Connection {
public:
    static constexpr std::chrono::milliseconds COMMAND_TIME_LIMIT{8000};
    static constexpr std::chrono::milliseconds RESEND_PAUSE{20};

    // Takes ownership of the pipe ends: commandFd is written to, eventFd is read from.
    Connection(int commandFd, int eventFd);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends a command to the browser (empty sessionId) or to an attached session. Returns the
    // command id, or 0 when the connection has closed (the callback has then already run).
    int Send(const std::string& method, nlohmann::json params, const std::string& sessionId,
             CommandCallback callback, std::chrono::milliseconds timeLimit = COMMAND_TIME_LIMIT);
    // Events of one method on one session ("" is the browser itself).
    SubscriptionId Subscribe(const std::string& method, const std::string& sessionId, EventCallback callback);
    // Events of one method on one session handled on the I/O thread as they arrive, without
    // waiting for the next Poll(); Subscribe's listeners never see them. For answers the browser
    // waits on. The callback must be thread-safe and may send only with SendAtOnce. Unsubscribe
    // waits for a running callback to return, so after it the callback's captures may go.
    SubscriptionId SubscribeAtOnce(const std::string& method, const std::string& sessionId,
                                   EventCallback callback);
    // Like SubscribeAtOnce, but the event is still delivered by Poll() afterwards: the callback sees
    // it first, so what it records is there when the main thread's listeners are told.
    SubscriptionId ObserveAtOnce(const std::string& method, const std::string& sessionId,
                                 EventCallback callback);
    // Sends a command from any thread; its response is dropped. False once the connection has closed.
    bool SendAtOnce(const std::string& method, nlohmann::json params, const std::string& sessionId);
    SubscriptionId SubscribeClosed(ClosedCallback callback);
    void Unsubscribe(SubscriptionId id);

    // Delivers what has arrived: responses to their callbacks, events to their subscribers.
    void Poll();
    // Blocks until Poll() has something to deliver or the timeout passes; true if it has.
    bool WaitForInbound(std::chrono::milliseconds timeout);
    // Closes the connection as if the browser had gone, with this reason.
    void Close(const std::string& reason);

    bool IsOpen() const { return _open; }
    const std::string& CloseReason() const { return _closeReason; }

private:
    struct EventSubscription {
        SubscriptionId id;
        std::string method;
        std::string sessionId;
        EventCallback callback;
        bool active = true;
        // An at-once observer leaves the event to Poll() too.
        bool passesOn = false;
    };

    struct PendingCommand {
        std::string sessionId;
        CommandCallback callback;
        std::chrono::steady_clock::time_point deadline;
        // A session's command as written, kept so it can be sent again; `waiting` until it is.
        nlohmann::json message;
        bool waiting = false;
    };

    // On the I/O thread: parses the message, offers it to the at-once subscribers and leaves it
    // for Poll() unless one took it.
    bool Receive(const std::string& text);
    // On the I/O thread: true when an at-once subscriber took the message.
    bool TakeAtOnce(const nlohmann::json& message);
    nlohmann::json CommandMessage(int id, const std::string& method, nlohmann::json params,
                                  const std::string& sessionId) const;
    void Deliver(const nlohmann::json& message);
    void FailSession(const std::string& sessionId);
    // True when the reply refuses a command of a page between two documents and it waits to go again.
    bool HoldForResend(PendingCommand& command, const nlohmann::json& message);
    void ResendWaiting(const std::string& sessionId);
    void FailOverdueCommands();
    void DeliverResponse(int id, const nlohmann::json& message);
    void DeliverEvent(const nlohmann::json& message);
    void FinishClosing(const std::string& reason);

    // Shared with the I/O thread, so made before the channel (whose thread reads them) and gone after it.
    std::atomic<int> _nextCommandId{1};
    std::mutex _atOnceMutex;
    std::vector<EventSubscription> _atOnce;
    // The parsed messages no at-once subscriber took, oldest first, for the next Poll().
    std::mutex _inboxMutex;
    std::condition_variable _inboxReady;
    std::vector<nlohmann::json> _inbox;

    std::unique_ptr<PipeChannel> _channel;
    bool _open = true;
    std::string _closeReason;
    SubscriptionId _nextSubscriptionId = 1;
    std::map<int, PendingCommand> _pending;
    std::set<std::string> _detachedSessions;
    // Sessions whose commands wait for a resend (see RESEND_PAUSE).
    std::set<std::string> _resendingSessions;
    // Read by the resend timers, which may outlive the connection.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
    std::vector<std::shared_ptr<EventSubscription>> _events;
    std::map<SubscriptionId, ClosedCallback> _closedListeners;
};

}  // namespace plat::cdp
