// Page targets on one shared real Chromium: evaluation, navigation, load events, session routing.
#include <gtest/gtest.h>

#include <memory>

#include "BrowserTestSupport.h"
#include "support/TempDir.h"

namespace {

using namespace chromium_test;
using plat::cdp::Browser;
using plat::cdp::CommandResult;
using plat::cdp::PageSession;

// The browser is started once for the whole suite and each test opens pages of its own in it.
// Results arrive through callbacks while the browser is polled, so the helpers turn a callback
// into a plain return value by waiting for it.
class PageSessionTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        _profile = std::make_unique<testing_support::TempDir>();
        _browser = std::make_unique<Browser>();
        std::string error;
        ASSERT_TRUE(_browser->Start(OptionsFor(_profile->Path() / "profile"), error)) << error;
    }
    static void TearDownTestSuite() {
        // The browser has to go before the directory that holds its profile.
        _browser.reset();
        _profile.reset();
    }
    // Stops a test at once, with the reason for the closed connection, when the shared browser is
    // no longer running.
    void SetUp() override { ASSERT_TRUE(_browser->IsRunning()) << _browser->GetConnection().CloseReason(); }

    static Browser& TheBrowser() { return *_browser; }

    static CommandResult Evaluate(const PageSession& page, const std::string& expression) {
        return Await(TheBrowser(), [&](auto done) { page.Evaluate(expression, done); });
    }

    // Navigates and waits for the page's load event.
    static void Load(const PageSession& page, const std::string& url) {
        // The browser sends Page events only to a session that has enabled that domain, so without
        // this the load event would never come.
        ASSERT_TRUE(Await(TheBrowser(), [&](auto done) { page.Enable("Page", done); }).ok);
        bool loaded = false;
        // Subscribed before navigating, so that even a very quick load cannot fire its event
        // unheard.
        auto subscription =
            page.Subscribe("Page.loadEventFired", [&](const nlohmann::json&) { loaded = true; });
        // The reply to the navigation and the load event are separate messages, and the reply
        // alone does not mean the page has finished loading.
        CommandResult navigation = Await(TheBrowser(), [&](auto done) { page.Navigate(url, done); });
        ASSERT_TRUE(navigation.ok) << navigation.error;
        EXPECT_TRUE(PollUntil(TheBrowser(), [&] { return loaded; }));
        // The handler refers to a local variable, so it must not outlive this function.
        TheBrowser().GetConnection().Unsubscribe(subscription);
    }

    static inline std::unique_ptr<testing_support::TempDir> _profile;
    static inline std::unique_ptr<Browser> _browser;
};

TEST_F(PageSessionTest, EvaluateReturnsValuesByValueAndFailsOnExceptions) {
    PageSession page = OpenPage(TheBrowser());
    struct Case {
        std::string expression;
        nlohmann::json expected;
    };
    // The nested braces build JSON: a list made up of pairs that begin with a text becomes an
    // object, while {1, "two", nullptr} stays an array. The promise must give its resolved value,
    // 42, and undefined arrives as null.
    const Case cases[] = {
        {"1+1", 2},
        {"'Zoo' + ' ' + 'Éveil'", "Zoo Éveil"},
        {"({list: [1, 'two', null], nested: {ok: true}})",
         {{"list", {1, "two", nullptr}}, {"nested", {{"ok", true}}}}},
        {"new Promise(resolve => setTimeout(() => resolve(42), 10))", 42},
        {"undefined", nullptr},
    };
    for (const auto& testCase : cases) {
        CommandResult result = Evaluate(page, testCase.expression);
        ASSERT_TRUE(result.ok) << testCase.expression << ": " << result.error;
        EXPECT_EQ(result.value, testCase.expected) << testCase.expression;
    }
    CommandResult thrown = Evaluate(page, "throw new Error('boom')");
    EXPECT_FALSE(thrown.ok);
    EXPECT_NE(thrown.error.find("boom"), std::string::npos) << thrown.error;
}

TEST_F(PageSessionTest, NavigatesToDataAndFilePagesAndReadsTheirTitles) {
    PageSession page = OpenPage(TheBrowser());
    Load(page, "data:text/html,<title>From data</title><p>hello</p>");
    EXPECT_EQ(Evaluate(page, "document.title").value, "From data");

    // The directory has to exist until the page has been read, so it lives to the end of the test.
    testing_support::TempDir site;
    auto file = site.Write("page.html", "<!doctype html><title>From file</title><body>file page</body>");
    // The path must be absolute: its leading slash completes the three slashes of a file address.
    Load(page, "file://" + file.string());
    EXPECT_EQ(Evaluate(page, "document.title").value, "From file");
    EXPECT_EQ(Evaluate(page, "document.body.textContent").value, "file page");
}

TEST_F(PageSessionTest, FailedNavigationAndUnknownCommandsReportTheBrowsersError) {
    PageSession page = OpenPage(TheBrowser());
    // The protocol reports such a failure as an errorText inside an otherwise normal reply, so
    // Navigate() has to turn that into a failed result carrying the text.
    CommandResult missing =
        Await(TheBrowser(), [&](auto done) { page.Navigate("file:///no/such/page.html", done); });
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "net::ERR_FILE_NOT_FOUND");

    CommandResult unknown = Await(TheBrowser(), [&](auto done) { page.Send("Nope.nothing", {}, done); });
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.error.find("Nope.nothing"), std::string::npos) << unknown.error;
    // A rejected command is an ordinary reply and must leave the shared browser running for the
    // other tests.
    EXPECT_TRUE(TheBrowser().IsRunning());
}

TEST_F(PageSessionTest, EventsReachOnlyTheSubscribersOfTheirSession) {
    PageSession first = OpenPage(TheBrowser());
    PageSession second = OpenPage(TheBrowser());
    ASSERT_NE(first.SessionId(), second.SessionId());
    // Enabling a domain applies to one session only, so both pages need it before their console
    // calls are reported.
    for (const auto* page : {&first, &second}) {
        ASSERT_TRUE(Await(TheBrowser(), [&](auto done) { page->Enable("Runtime", done); }).ok);
    }
    std::vector<std::string> firstMessages, secondMessages;
    // Makes a handler that appends the first console argument to the given list. The handler keeps
    // a reference, so the list has to live as long as events can reach it.
    auto record = [](std::vector<std::string>& into) {
        return
            [&into](const nlohmann::json& params) { into.push_back(params["args"][0].value("value", "")); };
    };
    first.Subscribe("Runtime.consoleAPICalled", record(firstMessages));
    second.Subscribe("Runtime.consoleAPICalled", record(secondMessages));

    // The trailing 0 gives the expression a plain value to return after the console call.
    ASSERT_TRUE(Evaluate(first, "console.log('to first'); 0").ok);
    ASSERT_TRUE(Evaluate(second, "console.log('to second'); 0").ok);
    ASSERT_TRUE(PollUntil(TheBrowser(), [&] { return !firstMessages.empty() && !secondMessages.empty(); }));
    // Exact lists catch both a message sent to the wrong page and one delivered to both.
    EXPECT_EQ(firstMessages, std::vector<std::string>{"to first"});
    EXPECT_EQ(secondMessages, std::vector<std::string>{"to second"});
}

TEST_F(PageSessionTest, ClosingAPageFailsItsPendingAndLaterCommands) {
    PageSession page = OpenPage(TheBrowser());
    bool pendingDone = false;
    CommandResult pending;
    // This promise never settles, so the command can complete only because its page is closed.
    page.Evaluate("new Promise(() => {})", [&](const CommandResult& result) {
        pending = result;
        pendingDone = true;
    });
    CommandResult closed =
        Await(TheBrowser(), [&](auto done) { TheBrowser().ClosePage(page.TargetId(), done); });
    ASSERT_TRUE(closed.ok) << closed.error;
    // The reply to the close and the failure of the pending command may come at different times,
    // so the second is waited for separately.
    ASSERT_TRUE(PollUntil(TheBrowser(), [&] { return pendingDone; }));
    EXPECT_EQ(pending.error, "page session closed");

    bool laterDone = false;
    // Nothing polls the browser between this call and the check, so the callback has to run, with
    // a failure, inside Evaluate() itself.
    page.Evaluate("1+1", [&](const CommandResult& result) { laterDone = !result.ok; });
    EXPECT_TRUE(laterDone) << "a command to a closed page must fail at once";
    EXPECT_TRUE(TheBrowser().IsRunning());
}

}  // namespace
