// The Android cookie rule: patches the system web view's cookie settings once, on the UI thread, only
// for an Android page, and reports failures without marking itself patched.
#include <gtest/gtest.h>

#include <memory>

#include "platform/android/SimulatedAndroidSystem.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/LogCapture.h"
#include "support/ScopedSingletons.h"
#include "webview/AndroidCookiePlatformRule.h"

using plat::AndroidCall;
using plat::SimulatedAndroidSystem;
using testing_support::LogCapture;

namespace {

// Runs the cookie rule against a simulated Android system that records its calls with their
// arguments, so the tests compare whole call sequences, log texts and the patched flag. The
// fixture registers that system and makes the fake page an Android page with a native handle; a
// test then calls Initialize and reads the records. Refuse and Allow switch a simulated call
// between failing and working, and SetDeferUiActions holds UI work back until RunUiActions. The
// rules in a test share one recorder, so a second rule's calls add to the first's unless
// ClearCalls comes between.
class AndroidCookieRuleTest : public ::testing::Test {
protected:
    AndroidCookieRuleTest() {
        _singletons.UseAndroid(android);
        page->SetKind(plat::WebPageKind::Android);
        // A non-null address is enough here; setting it to nullptr leads to the "no native Android
        // web view" error tested below.
        page->SetNativeHandle(&nativeWebView);
    }

    // Gives the first argument of the first third-party call, or an empty text when that call was
    // not made, so a non-empty result proves both the call and its handle.
    std::string HandleText() const {
        for (const AndroidCall& call : android->Calls()) {
            if (call.name == "setAcceptThirdPartyCookies") return call.arguments.at(0);
        }
        return "";
    }

    std::shared_ptr<SimulatedAndroidSystem> android = std::make_shared<SimulatedAndroidSystem>();
    std::shared_ptr<plat::FakeWebPage> page = std::make_shared<plat::FakeWebPage>();
    int nativeWebView = 0;
    LogCapture log;
    AndroidCookiePlatformRule rule;

private:
    // Declared last, so it is destroyed first, while the simulated system, the page and the log
    // capture still exist.
    testing_support::ScopedSingletons _singletons;
};

}  // namespace

TEST_F(AndroidCookieRuleTest, PatchesBothCookieSettingsOnTheUiThreadOnce) {
    rule.Initialize(nullptr, page, true);
    rule.Initialize(nullptr, page, true);

    EXPECT_EQ(android->CallNames(),
              (std::vector<std::string>{"runOnUiThread", "setAcceptCookie", "setAcceptThirdPartyCookies"}));
    EXPECT_EQ(android->Calls()[1].arguments, (std::vector<std::string>{"true"}));
    // The third-party call takes the web view's handle first and the flag second, unlike
    // setAcceptCookie, whose flag is its sole argument.
    EXPECT_EQ(android->Calls()[2].arguments.at(1), "true");
    EXPECT_FALSE(HandleText().empty());
    EXPECT_TRUE(rule.IsPatched());
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"[AndroidCookieRule] Patched: 1st=True, 3rd=True"}));
    EXPECT_EQ(rule.WebView, page);
}

TEST_F(AndroidCookieRuleTest, SkipsTheCallsItsSettingsTurnOff) {
    rule.acceptFirstPartyCookies = false;
    rule.Initialize(nullptr, page, true);
    EXPECT_EQ(android->CallNames(),
              (std::vector<std::string>{"runOnUiThread", "setAcceptThirdPartyCookies"}));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"[AndroidCookieRule] Patched: 1st=False, 3rd=True"}));

    // The first rule is patched by now and would skip a further Initialize, so a fresh one is
    // needed.
    AndroidCookiePlatformRule quiet;
    quiet.acceptThirdPartyCookies = false;
    android->ClearCalls();
    quiet.Initialize(nullptr, page, false);
    EXPECT_EQ(android->CallNames(), (std::vector<std::string>{"runOnUiThread", "setAcceptCookie"}));
    EXPECT_TRUE(quiet.IsPatched());
    // The one text is the first rule's: with false as the last argument, a successful patch is not
    // logged.
    EXPECT_EQ(log.Texts().size(), 1u);
}

TEST_F(AndroidCookieRuleTest, AFailedPatchIsLoggedAndTriedAgainAtTheNextInitialisation) {
    android->Refuse("setAcceptThirdPartyCookies", "CookieManager unavailable");
    rule.Initialize(nullptr, page, false);
    EXPECT_FALSE(rule.IsPatched());
    // The warning appears although Initialize was given false, which silences the success message
    // but not failures.
    EXPECT_EQ(
        log.Texts(eng::LogLevel::Warning),
        (std::vector<std::string>{"[AndroidCookieRule] Cookie patch failed: CookieManager unavailable"}));

    android->Allow("setAcceptThirdPartyCookies");
    rule.Initialize(nullptr, page, false);
    EXPECT_TRUE(rule.IsPatched());
}

TEST_F(AndroidCookieRuleTest, AFailureBeforeTheActionIsQueuedIsAnError) {
    android->Refuse("runOnUiThread", "no activity");
    rule.Initialize(nullptr, page, false);
    // The second attempt gets past the first obstacle and meets another, so the two warnings come
    // from different causes.
    page->SetNativeHandle(nullptr);
    android->Allow("runOnUiThread");
    rule.Initialize(nullptr, page, false);

    EXPECT_FALSE(rule.IsPatched());
    EXPECT_EQ(log.Texts(eng::LogLevel::Warning), (std::vector<std::string>{
                                                     "[AndroidCookieRule] Error: no activity",
                                                     "[AndroidCookieRule] Error: no native Android web view",
                                                 }));
    EXPECT_EQ(android->CountCalls("setAcceptCookie"), 0u);
}

TEST_F(AndroidCookieRuleTest, DoesNothingWithoutAnAndroidPageOrWhenDisabled) {
    // Its kind is left at the default, which the rule does not take for an Android page.
    auto fakePage = std::make_shared<plat::FakeWebPage>();
    rule.Initialize(nullptr, fakePage, true);
    rule.Initialize(nullptr, nullptr, true);
    AndroidCookiePlatformRule disabled;
    disabled.enable = false;
    disabled.Initialize(nullptr, page, true);

    EXPECT_TRUE(android->Calls().empty());
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_FALSE(rule.CanHandle("https://www.youtube.com/watch?v=a"));
    EXPECT_EQ(rule.TryRewriteUrl("https://www.youtube.com/watch?v=a", false), std::nullopt);
}

TEST_F(AndroidCookieRuleTest, EachCopyPatchesOnceAndALatePatchOutlivesItsRule) {
    android->SetDeferUiActions(true);
    {
        AndroidCookiePlatformRule shortLived;
        shortLived.Initialize(nullptr, page, true);
        // Cloned while the first rule's action is still waiting, so the copy is not patched yet
        // and queues an action of its own: two in total.
        std::unique_ptr<PlatformRuleBase> copy = shortLived.Clone();
        copy->Initialize(nullptr, page, true);
    }
    // Both rules are gone when the UI thread gets to their actions.
    EXPECT_EQ(android->RunUiActions(), 2u);
    EXPECT_EQ(android->CountCalls("setAcceptCookie"), 2u);
    EXPECT_EQ(log.Texts().size(), 2u);

    rule.Initialize(nullptr, page, false);
    // Deferral is still on, so the action must be run by hand before cloning; the clone then
    // starts out patched and makes no call.
    android->RunUiActions();
    std::unique_ptr<PlatformRuleBase> patchedCopy = rule.Clone();
    android->ClearCalls();
    patchedCopy->Initialize(nullptr, page, false);
    EXPECT_TRUE(android->Calls().empty());
}
