// PlatformRuleChain on its own, without a scene or a page: normalising, which rule's answer wins,
// rules that fail, the browser's own pages, and the copies each chain keeps of its assets.
#include "webview/PlatformRuleChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RouterTestSupport.h"
#include "support/LogCapture.h"

namespace {

using Assets = std::vector<std::shared_ptr<const PlatformRuleBase>>;

// A rule that handles URLs containing `match` and answers `answer`; with an empty `match` it
// handles nothing.
std::shared_ptr<RecordingRule> Rule(const char* name, const char* match, const char* answer,
                                    bool throws = false) {
    auto rule = std::make_shared<RecordingRule>(name, match, answer);
    // Set before the rule reaches a chain, because the chain works on copies made from it: a flag
    // changed on the asset afterwards would not reach them.
    rule->throwOnRewrite = throws;
    return rule;
}

struct RewriteCase {
    const char* what;
    Assets rules;
    const char* url;
    const char* expected;
};

// The rows without rules show the normalising alone; the others show how the chain picks an
// answer. An answer counts only if it is not empty and differs from the normalised address by more
// than letter case; otherwise the next rule is asked.
TEST(PlatformRuleChainTest, TheAddressIsNormalisedThenRewrittenByTheFirstRuleThatChangesIt) {
    const RewriteCase cases[] = {
        {"blank", {}, "   ", ""},
        {"bare host", {}, "example.org", "https://example.org"},
        {"spaces trimmed", {}, "  https://a.example/x  ", "https://a.example/x"},
        {"scheme in capitals kept", {}, "HTTP://A.example/", "HTTP://A.example/"},
        {"file address kept", {}, "file:///tmp/page.html", "file:///tmp/page.html"},
        {"other scheme made secure", {}, "intent://x", "https://intent://x"},
        {"no rule handles it",
         {Rule("Other", "other", "https://o.example/")},
         "a.example/v",
         "https://a.example/v"},
        {"the rule sees the normalised address",
         {Rule("Video", "https://a.example/v", "https://embed.example/1")},
         " a.example/v ",
         "https://embed.example/1"},
        {"an answer in other letter case is no rewrite",
         {Rule("Case", "video", "HTTPS://A.EXAMPLE/VIDEO"), Rule("Next", "video", "https://next.example/")},
         "a.example/video",
         "https://next.example/"},
        {"an empty answer lets the next rule try",
         {Rule("Empty", "video", ""), Rule("Next", "video", "https://next.example/")},
         "a.example/video",
         "https://next.example/"},
        {"the first rule that changes it wins",
         {Rule("First", "video", "https://first.example/"),
          Rule("Second", "video", "https://second.example/")},
         "a.example/video",
         "https://first.example/"},
        {"a rule that throws is skipped",
         {Rule("Thrower", "video", "https://thrown.example/", true),
          Rule("Next", "video", "https://next.example/")},
         "a.example/video",
         "https://next.example/"},
        {"unset assets are left out",
         {nullptr, Rule("Video", "video", "https://embed.example/1")},
         "a.example/video",
         "https://embed.example/1"},
    };
    for (const RewriteCase& c : cases) {
        // Each row gets its own chain. The row with nullptr also shows that an unset asset is
        // dropped while the chain is built or used, without disturbing the rule after it.
        PlatformRuleChain chain(c.rules);
        // The flag is false for an opening asked for by the program, as opposed to a navigation of
        // the page.
        EXPECT_EQ(chain.Rewrite(c.url, false), c.expected) << c.what;
    }
}

TEST(PlatformRuleChainTest, AFailingRuleIsLoggedWithItsNameAndTheNavigationFlagReachesTheRules) {
    testing_support::LogCapture log;
    auto thrower = Rule("Thrower", "video", "https://thrown.example/", true);
    auto winner = Rule("Winner", "video", "https://embed.example/1");
    // Both rules write to one journal, so the calls of the two appear in their true order. It must
    // be shared before the chain is built, since the copies take over the pointer they find at
    // that moment.
    winner->journal = thrower->journal;
    PlatformRuleChain chain(Assets{thrower, winner});

    EXPECT_EQ(chain.Rewrite("a.example/video", true), "https://embed.example/1");
    // The warning joins the rule's name with the text of its exception, and the failure does not
    // reach the caller.
    EXPECT_EQ(log.Texts(eng::LogLevel::Warning),
              (std::vector<std::string>{"[Router] Rule rewrite error: Thrower => bad url"}));
    EXPECT_EQ(thrower->journal->calls.back(), "TryRewriteUrl Winner https://a.example/video nav");
}

// These three messages go to all rules in list order, whether or not they handle an address: both
// rules here have an empty match and so handle nothing.
TEST(PlatformRuleChainTest, EachRuleIsToldOfThePageTheConsoleAndThePauseEvenAfterOneFails) {
    testing_support::LogCapture log;
    auto first = Rule("First", "", "");
    first->throwOnInitialize = true;
    first->throwOnConsole = true;
    auto second = Rule("Second", "", "");
    second->journal = first->journal;
    PlatformRuleChain chain(Assets{first, second});

    // No router or page is needed, as the recording rule only notes the call and hands the
    // pointers to its base class.
    chain.Initialize(nullptr, nullptr, false);
    chain.OnConsoleMessage("hello");
    chain.OnRouterDisabled();
    // The failing rule is listed too because it writes to the journal before it throws. Each
    // message reaches both rules before the next one starts.
    EXPECT_EQ(first->journal->calls,
              (std::vector<std::string>{"Initialize First", "Initialize Second", "Console First hello",
                                        "Console Second hello", "Disabled First", "Disabled Second"}));
    // Two calls threw but only one warning is expected. A page may write many console lines, and a
    // warning for each would flood the log.
    EXPECT_EQ(log.Texts(eng::LogLevel::Warning),
              (std::vector<std::string>{"[Router] Rule Initialize error: First => boom"}))
        << "a console line a rule fails on is not logged";
}

// Rules keep state while they work, such as the YouTube rule's last forced embed. If two chains
// shared one asset, the pages of one would affect the answers of the other.
TEST(PlatformRuleChainTest, EachChainWorksOnItsOwnCopiesOfTheAssets) {
    auto asset = Rule("Video", "video", "https://embed.example/1");
    PlatformRuleChain one(Assets{asset});
    PlatformRuleChain two(Assets{asset});
    ASSERT_EQ(one.Rules().size(), 1u);
    // Pointers are compared, not contents: neither the asset nor the other chain's rule may be the
    // same object, while the name must survive the copying.
    EXPECT_NE(one.Rules()[0].get(), asset.get());
    EXPECT_NE(one.Rules()[0].get(), two.Rules()[0].get());
    EXPECT_EQ(one.Rules()[0]->name, "Video");
}

TEST(PlatformRuleChainTest, TheBrowsersOwnPagesAreRecognisedWhateverTheLetterCase) {
    for (const char* page : {"data:text/html,x", "about:blank", "ABOUT:srcdoc", "chrome://settings",
                             "chrome-error://chromewebdata/", "devtools://devtools", "view-source:https://a/",
                             "blob:https://a/1", "javascript:void(0)", "chrome-extension://id/x"})
        EXPECT_TRUE(PlatformRuleChain::IsBrowserPage(page)) << page;
    // Near misses: "about" in a host name is no scheme, and "aboutblank" lacks the colon. file: is
    // left out on purpose of this group, which fits the chain keeping file addresses unchanged.
    for (const char* address :
         {"https://a.example/", "http://about.example/", "file:///tmp/x", "", "aboutblank"})
        EXPECT_FALSE(PlatformRuleChain::IsBrowserPage(address)) << address;
}

}  // namespace
