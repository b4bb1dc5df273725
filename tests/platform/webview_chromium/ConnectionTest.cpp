// Connection against a browser stand-in on real pipes: every command completes exactly once, also
// when the reply has a shape the protocol does not allow; events taken at once are answered before
// any Poll(), events observed at once reach Poll() afterwards, and a command a page refuses while it
// changes documents goes again, in order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThread.h"
#include "platform/webview/chromium/Connection.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using plat::cdp::CommandResult;
using plat::cdp::Connection;

class ConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        int toBrowser[2], fromBrowser[2];
        ASSERT_EQ(pipe2(toBrowser, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(fromBrowser, O_CLOEXEC), 0);
        _browserReads = toBrowser[0];
        _browserWrites = fromBrowser[1];
        // The connection gets the write end of one pipe and the read end of the other. TearDown()
        // closes only the two ends kept by the fixture.
        connection = std::make_unique<Connection>(toBrowser[1], fromBrowser[0]);
    }
    void TearDown() override {
        // The connection goes first, so it never sees its peer hang up while it is still alive.
        connection.reset();
        close(_browserWrites);
        close(_browserReads);
    }

    // The stand-in browser sends one NUL-terminated message.
    void BrowserSends(const std::string& text) {
        const std::string framed = text + '\0';
        ASSERT_EQ(write(_browserWrites, framed.data(), framed.size()), ssize_t(framed.size()));
    }
    // The next message the stand-in browser reads, or "" when none comes within the deadline;
    // `meanwhile` runs between reads (the app's side, for what it sends only from its main thread).
    std::string BrowserReceives(const std::function<void()>& meanwhile = {}) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        char c;
        while (std::chrono::steady_clock::now() < deadline) {
            if (meanwhile) meanwhile();
            pollfd readable{_browserReads, POLLIN, 0};
            if (poll(&readable, 1, meanwhile ? 5 : 100) <= 0) continue;
            if (read(_browserReads, &c, 1) != 1) return "";
            if (c == '\0') return text;
            text += c;
        }
        return "";
    }
    bool BrowserHasMessage() const {
        pollfd readable{_browserReads, POLLIN, 0};
        return poll(&readable, 1, 1) > 0;
    }
    // Sends a command and returns every completion it got once `reply` (with its id put in) came back.
    std::vector<CommandResult> Exchange(const std::string& replyBeforeId, const std::string& replyAfterId) {
        std::vector<CommandResult> completions;
        int id = connection->Send("Page.navigate", nullptr, "", [&completions](const CommandResult& result) {
            completions.push_back(result);
        });
        EXPECT_GT(id, 0);
        BrowserSends(replyBeforeId + std::to_string(id) + replyAfterId);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (completions.empty() && std::chrono::steady_clock::now() < deadline) {
            connection->WaitForInbound(100ms);
            connection->Poll();
        }
        return completions;
    }

    std::unique_ptr<Connection> connection;

private:
    int _browserReads = -1;
    int _browserWrites = -1;
};

TEST_F(ConnectionTest, EveryReplyShapeCompletesItsCommandOnce) {
    struct Case {
        const char* name;
        const char* afterId;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"error that is a number", R"(,"error":5})", false, "malformed protocol error"},
        {"error that is a list", R"(,"error":[1,2]})", false, "malformed protocol error"},
        {"error message that is not a text", R"(,"error":{"message":7}})", false, "protocol error"},
        {"error data that is not a text", R"(,"error":{"message":"No target","data":{}}})", false,
         "No target"},
        {"error with message and data", R"(,"error":{"message":"Bad","data":"why"}})", false, "Bad: why"},
        {"result that is a number", R"(,"result":3})", false, "malformed reply"},
        {"result that is a list", R"(,"result":[]})", false, "malformed reply"},
        {"no result at all", "}", true, ""},
    };
    testing_support::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto completions = Exchange(R"({"id":)", c.afterId);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].ok, c.ok);
        EXPECT_EQ(completions[0].error, c.error);
    }
    EXPECT_TRUE(connection->IsOpen());
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
}

// A command that cannot be written (a text of invalid UTF-8) or that the browser never answers
// completes all the same, with why.
TEST_F(ConnectionTest, ACommandThatCannotBeSentOrIsNeverAnsweredFails) {
    std::vector<CommandResult> unwritable;
    EXPECT_EQ(connection->Send("Runtime.evaluate", {{"expression", std::string("\xff\xfe")}}, "",
                               [&](const CommandResult& result) { unwritable.push_back(result); }),
              0);
    ASSERT_EQ(unwritable.size(), 1u) << "failed at once";
    EXPECT_FALSE(unwritable[0].ok);
    EXPECT_NE(unwritable[0].error.find("UTF-8"), std::string::npos) << unwritable[0].error;
    EXPECT_FALSE(connection->SendAtOnce("Runtime.evaluate", {{"expression", std::string("\xff")}}, ""));

    std::vector<CommandResult> unanswered;
    connection->Send("Page.navigate", nullptr, "",
                     [&](const CommandResult& result) { unanswered.push_back(result); }, 200ms);
    const auto sent = std::chrono::steady_clock::now();
    while (unanswered.empty() && std::chrono::steady_clock::now() - sent < 10s) {
        connection->WaitForInbound(50ms);
        connection->Poll();
    }
    ASSERT_EQ(unanswered.size(), 1u);
    EXPECT_FALSE(unanswered[0].ok);
    EXPECT_EQ(unanswered[0].error, "no answer from the browser");
    EXPECT_TRUE(connection->IsOpen()) << "one silent command does not end the browser";
}

TEST_F(ConnectionTest, AnEventTakenAtOnceIsAnsweredWithoutWaitingForPoll) {
    std::vector<std::string> polled;
    // The same event and session get two subscribers: this one is reached through Poll(), the one
    // below as soon as the message arrives. The list therefore shows which events were left for
    // Poll().
    connection->Subscribe("Fetch.requestPaused", "page", [&](const nlohmann::json& params) {
        polled.push_back(params.value("requestId", ""));
    });
    auto taken =
        connection->SubscribeAtOnce("Fetch.requestPaused", "page", [&](const nlohmann::json& params) {
            connection->SendAtOnce("Fetch.continueRequest", {{"requestId", params.value("requestId", "")}},
                                   "page");
        });
    const int mainThreadId = connection->Send("Page.enable", nullptr, "page", nullptr);
    // Takes Page.enable out of the pipe; otherwise the next read would return it in place of the
    // answer to the event.
    EXPECT_NE(BrowserReceives().find("Page.enable"), std::string::npos);

    BrowserSends(R"({"method":"Fetch.requestPaused","params":{"requestId":"r1"},"sessionId":"page"})");
    // Parsing without exceptions turns the "" of a timeout into a value that is not an object, so
    // the next check fails with its message instead of a throw.
    const auto answer = nlohmann::json::parse(BrowserReceives(), nullptr, false);
    ASSERT_TRUE(answer.is_object()) << "no answer came before any Poll()";
    EXPECT_EQ(answer.value("method", ""), "Fetch.continueRequest");
    EXPECT_EQ(answer["params"].value("requestId", ""), "r1");
    EXPECT_EQ(answer.value("sessionId", ""), "page");
    EXPECT_NE(answer.value("id", 0), mainThreadId) << "both threads draw from one series of ids";

    // Another session's event, and the same event once unsubscribed, wait for Poll() as any other.
    BrowserSends(R"({"method":"Fetch.requestPaused","params":{"requestId":"other"},"sessionId":"popup"})");
    connection->Unsubscribe(taken);
    BrowserSends(R"({"method":"Fetch.requestPaused","params":{"requestId":"r2"},"sessionId":"page"})");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (polled.empty() && std::chrono::steady_clock::now() < deadline) {
        connection->WaitForInbound(100ms);
        connection->Poll();
    }
    // r1 is absent because the immediate subscriber took it, and "other" because nobody subscribed
    // for the popup session. As "other" was sent before r2, a wrong delivery of it would already
    // be in the list.
    EXPECT_EQ(polled, (std::vector<std::string>{"r2"}));
}

// An observer sees the event on the I/O thread first; the main thread's listeners still get it, and
// they see what the observer recorded.
TEST_F(ConnectionTest, AnEventObservedAtOnceIsStillDeliveredByPollAfterwards) {
    std::atomic<int> observed{0};
    int observedWhenPolled = -1;
    connection->ObserveAtOnce("Page.frameNavigated", "page",
                              [&](const nlohmann::json&) { observed.fetch_add(1); });
    connection->Subscribe("Page.frameNavigated", "page",
                          [&](const nlohmann::json&) { observedWhenPolled = observed.load(); });
    BrowserSends(R"({"method":"Page.frameNavigated","params":{"frame":{"id":"f"}},"sessionId":"page"})");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (observedWhenPolled < 0 && std::chrono::steady_clock::now() < deadline) {
        connection->WaitForInbound(100ms);
        connection->Poll();
    }
    EXPECT_EQ(observedWhenPolled, 1);
    EXPECT_EQ(observed.load(), 1);
}

// While a page changes documents its session refuses the browser's page commands for a moment: the
// refused command goes again with a new id, the session's later command waits behind it, and one
// refused until its time limit fails with the browser's answer.
TEST_F(ConnectionTest, ACommandRefusedWhileThePageChangesDocumentsGoesAgainInOrder) {
    auto refuse = [this](const nlohmann::json& command) {
        BrowserSends(R"({"id":)" + std::to_string(command.value("id", 0)) +
                     R"(,"error":{"code":-32000,"message":"Not attached to an active page"},"sessionId":"page"})");
    };
    auto answer = [this](const nlohmann::json& command) {
        BrowserSends(R"({"id":)" + std::to_string(command.value("id", 0)) + R"(,"result":{},"sessionId":"page"})");
    };
    // The app's side: its replies and its timers (the resends) on this thread.
    auto appSide = [this] {
        connection->Poll();
        eng::MainThread::RunPending();
    };
    auto received = [&] { return nlohmann::json::parse(BrowserReceives(appSide), nullptr, false); };
    std::vector<std::string> completions;
    auto record = [&completions](const std::string& name) {
        return [&completions, name](const CommandResult& result) {
            completions.push_back(name + " " + (result.ok ? "ok" : result.error));
        };
    };

    const int history = connection->Send("Page.getNavigationHistory", nullptr, "page", record("history"));
    refuse(received());
    ASSERT_TRUE(connection->WaitForInbound(10s));
    connection->Poll();  // the refusal is in; its resend waits for the timers
    connection->Send("Page.reload", nullptr, "page", record("reload"));
    const nlohmann::json again = received(), behind = received();
    EXPECT_EQ(again.value("method", ""), "Page.getNavigationHistory") << "the refused command goes first";
    EXPECT_NE(again.value("id", 0), history);
    EXPECT_EQ(again.value("sessionId", ""), "page");
    EXPECT_EQ(behind.value("method", ""), "Page.reload");
    answer(again);
    answer(behind);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (completions.size() < 2 && std::chrono::steady_clock::now() < deadline) appSide();
    EXPECT_EQ(completions, (std::vector<std::string>{"history ok", "reload ok"}));

    completions.clear();
    connection->Send("Page.captureScreenshot", nullptr, "page", record("screenshot"), 300ms);
    int refusals = 0;
    while (completions.empty() && std::chrono::steady_clock::now() < deadline) {
        const nlohmann::json sent = received();
        if (!sent.is_object()) break;
        refuse(sent);
        ++refusals;
        while (completions.empty() && !BrowserHasMessage() && std::chrono::steady_clock::now() < deadline)
            appSide();
    }
    EXPECT_EQ(completions, (std::vector<std::string>{"screenshot Not attached to an active page"}));
    EXPECT_GT(refusals, 1);
}

}  // namespace
