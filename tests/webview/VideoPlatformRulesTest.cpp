// The video platform rules: which addresses each rule recognises, what it rewrites them to, what it
// leaves alone, and the YouTube rule's guard against rewriting its own embed address.
#include <gtest/gtest.h>

#include <functional>

#include "support/LogCapture.h"
#include "webview/DailymotionPlatformRule.h"
#include "webview/VimeoPlatformRule.h"
#include "webview/YouTubePlatformRule.h"

using testing_support::LogCapture;

namespace {

// One rewrite case: the input and the expected result ("" for "no rewrite").
struct RewriteCase {
    // Goes to the rule exactly as written. The chain's normalising is not involved here, so an
    // address without a scheme stays without one.
    std::string url;
    std::string expected;
};

// Folds "no value" and "empty value" into "", as the tests need not tell them apart. CanHandle is
// not asked first, so TryRewriteUrl itself has to cope with foreign addresses, malformed text and
// a disabled rule.
std::string RewriteOrEmpty(PlatformRuleBase& rule, const std::string& url) {
    return rule.TryRewriteUrl(url, false).value_or("");
}

// Rule cannot be deduced from the arguments and has to be named at the call. Naming it also lets a
// plain lambda convert to the configure parameter.
template <class Rule>
void ExpectRewrites(const std::vector<RewriteCase>& cases, const std::function<void(Rule&)>& configure = {}) {
    for (const RewriteCase& c : cases) {
        Rule rule;  // a fresh rule each time, so no case sees another's loop guard
        // Calling an empty std::function throws, hence the test before the call when a caller
        // passes no settings.
        if (configure) configure(rule);
        EXPECT_EQ(RewriteOrEmpty(rule, c.url), c.expected) << c.url;
    }
}

// Uses one rule for all rows, unlike ExpectRewrites, so CanHandle is expected to answer the same
// whatever it was asked before.
template <class Rule>
void ExpectRecognised(const std::vector<std::pair<std::string, bool>>& cases) {
    Rule rule;
    for (const auto& [url, handled] : cases) EXPECT_EQ(rule.CanHandle(url), handled) << url;
}

const std::string YT_EMBED = "https://www.youtube.com/embed/";

}  // namespace

// Hosts are compared whole, with letter case ignored. The refused rows each break a looser test:
// youtube.com.example.net begins with the name, notyoutube.com ends with it, and
// gaming.youtube.com is a subdomain outside the list. The cookie-free host is not recognised
// although the rule can produce addresses on it.
TEST(YouTubePlatformRule, RecognisesTheFiveYouTubeHostsOnly) {
    ExpectRecognised<YouTubePlatformRule>({
        {"https://youtube.com/watch?v=a", true},
        {"https://www.youtube.com/", true},
        {"https://m.youtube.com/watch?v=a", true},
        {"https://music.youtube.com/watch?v=a", true},
        {"https://youtu.be/a", true},
        {"HTTPS://WWW.YOUTUBE.COM/WATCH?V=A", true},
        {"https://www.youtube-nocookie.com/embed/a", false},
        {"https://gaming.youtube.com/watch?v=a", false},
        {"https://youtube.com.example.net/watch?v=a", false},
        {"https://notyoutube.com/watch?v=a", false},
        {"www.youtube.com/watch?v=a", false},
        {"not a url", false},
        {"", false},
    });
    // A disabled rule recognises nothing, not even an address from the accepted rows.
    YouTubePlatformRule disabled;
    disabled.enable = false;
    EXPECT_FALSE(disabled.CanHandle("https://www.youtube.com/watch?v=a"));
}

// The id comes from the query, whose keys ignore letter case, and of repeated keys the last wins:
// v=one&v=two gives "two". An empty v counts as missing, so v=&list=PL1 falls back to the
// playlist. Other parameters, such as t=42s, are not carried over.
TEST(YouTubePlatformRule, RewritesVideoAndPlaylistPagesToTheEmbeddedPlayer) {
    ExpectRewrites<YouTubePlatformRule>({
        {"https://www.youtube.com/watch?v=abc", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://youtube.com/watch?v=abc&t=42s", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://m.youtube.com/watch?feature=share&v=abc", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://music.youtube.com/watch?v=abc", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://www.youtube.com/watch?V=abc#t=10", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://www.youtube.com/watch?v=one&v=two", YT_EMBED + "two?playsinline=1&autoplay=1"},
        // Both a video and a playlist: the video wins, the list is dropped.
        {"https://www.youtube.com/watch?v=abc&list=PL1&index=2", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://www.youtube.com/playlist?list=PL1",
         YT_EMBED + "videoseries?playsinline=1&autoplay=1&list=PL1"},
        {"https://www.youtube.com/watch?v=&list=PL1",
         YT_EMBED + "videoseries?playsinline=1&autoplay=1&list=PL1"},
        // Query values are decoded, then escaped again in the embed query.
        {"https://www.youtube.com/playlist?list=PL%2B1",
         YT_EMBED + "videoseries?playsinline=1&autoplay=1&list=PL%2B1"},
        // An embed address that names a video in its query is still rebuilt.
        {"https://www.youtube.com/embed/old?v=new", YT_EMBED + "new?playsinline=1&autoplay=1"},
    });
}

// Slashes at both ends of the path are trimmed and the rest is taken whole: "//abc/" gives "abc",
// while "abc/def" keeps its inner slash. With nothing left after trimming there is no id and no
// rewrite.
TEST(YouTubePlatformRule, RewritesShortLinksWithTheWholePathAsTheId) {
    ExpectRewrites<YouTubePlatformRule>({
        {"https://youtu.be/abc", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://youtu.be/abc?t=30", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://YOUTU.BE//abc/", YT_EMBED + "abc?playsinline=1&autoplay=1"},
        {"https://youtu.be/abc/def", YT_EMBED + "abc/def?playsinline=1&autoplay=1"},
        {"https://youtu.be/", ""},
        {"https://youtu.be", ""},
    });
}

// An embed address without v in its query is left as it is, which keeps the rule from rewriting
// its own result even when it remembers nothing. The malformed rows also demand that no exception
// escapes, since that would fail the test.
TEST(YouTubePlatformRule, LeavesOtherPagesAndMalformedInputAlone) {
    ExpectRewrites<YouTubePlatformRule>({
        {"https://www.youtube.com/", ""},
        {"https://www.youtube.com/@SomeChannel", ""},
        {"https://www.youtube.com/results?search_query=cats", ""},
        {"https://www.youtube.com/shorts/abc", ""},
        {"https://www.youtube.com/embed/abc", ""},
        {"https://www.youtube.com/embed/abc?playsinline=1&autoplay=1", ""},
        {"https://www.youtube.com/embed/videoseries?playsinline=1&autoplay=1&list=PL1", ""},
        {"https://www.youtube.com/watch?v=", ""},
        {"https://www.youtube.com/watch?&&=&", ""},
        {"not a url", ""},
        {"http://[bad", ""},
        {"", ""},
    });
}

// Addresses are compared as text, so the order of the parameters matters: playsinline, autoplay,
// mute, then list.
TEST(YouTubePlatformRule, SettingsShapeTheEmbedAddress) {
    const std::string watch = "https://www.youtube.com/watch?v=abc";
    const std::string playlist = "https://www.youtube.com/playlist?list=PL1";
    ExpectRewrites<YouTubePlatformRule>(
        {{watch, "https://www.youtube-nocookie.com/embed/abc?playsinline=1&autoplay=1"}},
        [](YouTubePlatformRule& r) { r.useNoCookie = true; });
    ExpectRewrites<YouTubePlatformRule>(
        {{watch, YT_EMBED + "abc?playsinline=1&autoplay=1&mute=1"},
         {playlist, YT_EMBED + "videoseries?playsinline=1&autoplay=1&mute=1&list=PL1"}},
        [](YouTubePlatformRule& r) { r.autoMuteForAutoplay = true; });
    // With all three switches off the video address has no query and must not end in a bare "?".
    // For the playlist, list becomes the first parameter and so takes the "?" instead of "&".
    ExpectRewrites<YouTubePlatformRule>(
        {{watch, YT_EMBED + "abc"}, {playlist, YT_EMBED + "videoseries?list=PL1"}},
        [](YouTubePlatformRule& r) { r.forcePlaysInline = r.addAutoplay = r.autoMuteForAutoplay = false; });
    // Turning off forceEmbed or enable has the same effect on TryRewriteUrl: no rewrite.
    ExpectRewrites<YouTubePlatformRule>({{watch, ""}}, [](YouTubePlatformRule& r) { r.forceEmbed = false; });
    ExpectRewrites<YouTubePlatformRule>({{watch, ""}}, [](YouTubePlatformRule& r) { r.enable = false; });
}

TEST(YouTubePlatformRule, AcceptsItsOwnEmbedOnceAndRedirectsAPageThatLeftThePlayer) {
    // One rule is kept for the whole test because its memory is the subject: each step depends on
    // what the previous call left in LastForced.
    YouTubePlatformRule rule;
    const std::string embed = YT_EMBED + "abc?playsinline=1&autoplay=1";

    // The first rewrite both returns the embed and remembers it as the address the page is
    // expected to report next.
    EXPECT_EQ(RewriteOrEmpty(rule, "https://www.youtube.com/watch?v=abc"), embed);
    EXPECT_EQ(rule.LastForced(), embed);

    // The page reports the embed it was sent to (in another letter case): accepted, guard cleared.
    EXPECT_EQ(RewriteOrEmpty(rule, "HTTPS://WWW.YOUTUBE.COM/embed/abc?playsinline=1&autoplay=1"), "");
    // The guard is used up by one match. It is compared without regard to letter case, so a
    // browser that reports the host differently does not start a loop.
    EXPECT_EQ(rule.LastForced(), "");

    // A tap inside the player that leads to the full site is sent back to an embed.
    EXPECT_EQ(RewriteOrEmpty(rule, "https://www.youtube.com/watch?v=xyz&feature=related"),
              YT_EMBED + "xyz?playsinline=1&autoplay=1");
    // A page with nothing to embed neither rewrites nor forgets the pending embed.
    EXPECT_EQ(RewriteOrEmpty(rule, "https://www.youtube.com/@SomeChannel"), "");
    // The channel page lies between the redirect and the arrival of the embed, so the guard has to
    // survive it; otherwise the rule could no longer tell its own embed when it is reported.
    EXPECT_EQ(rule.LastForced(), YT_EMBED + "xyz?playsinline=1&autoplay=1");
}

TEST(YouTubePlatformRule, LogsForcedEmbedsAndTheCookieHintOnlyWhenVerbose) {
    LogCapture log;
    // Never initialised, so it also shows that a rule is quiet by default.
    YouTubePlatformRule quiet;
    quiet.TryRewriteUrl("https://youtu.be/abc", false);
    quiet.OnConsoleMessage("document.requestStorageAccessFor is not a function");
    EXPECT_TRUE(log.Texts().empty());

    YouTubePlatformRule verbose;
    // Initialize is what turns on the verbose output; the router and the page may be null for the
    // calls made here.
    verbose.Initialize(nullptr, nullptr, true);
    verbose.TryRewriteUrl("https://youtu.be/abc", false);
    // The hint looks for the function's name anywhere in the message and ignores letter case, so
    // this line triggers it although it is worded differently from the first. The next message
    // does not contain the name and adds nothing.
    verbose.OnConsoleMessage("Uncaught: REQUESTSTORAGEACCESSFOR failed");
    verbose.OnConsoleMessage("some other message");
    // The whole log is compared, so an extra line fails the test just as a missing one does.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "[YouTubeRule] forceEmbed → " + YT_EMBED + "abc?playsinline=1&autoplay=1",
                  "[YouTubeRule] Conseil: laisse AndroidCookiePlatformRule active (cookies 1st/3rd).",
              }));
}

// Chains receive rules through a base class pointer, so Clone has to keep the derived type and its
// settings.
TEST(PlatformRuleCopies, AreIndependentCopiesOfTheirConcreteType) {
    YouTubePlatformRule asset;
    asset.useNoCookie = true;
    std::unique_ptr<PlatformRuleBase> copy = asset.Clone();
    // The cast gives null if Clone returned only the base part. The ASSERT after it stops the test
    // before the pointer is used.
    auto* youtube = dynamic_cast<YouTubePlatformRule*>(copy.get());
    ASSERT_NE(youtube, nullptr);
    EXPECT_TRUE(youtube->useNoCookie);
    EXPECT_EQ(copy->name, "YouTubePlatformRule");

    // A rewrite on the copy changes the copy's guard and leaves the asset's empty, so rules made
    // from one asset do not influence each other.
    copy->TryRewriteUrl("https://youtu.be/abc", false);
    EXPECT_NE(youtube->LastForced(), "");
    EXPECT_EQ(asset.LastForced(), "");
}

TEST(VimeoPlatformRule, RecognisesHostsContainingTheVimeoDomain) {
    ExpectRecognised<VimeoPlatformRule>({
        {"https://vimeo.com/123", true},
        {"https://www.vimeo.com/123", true},
        {"https://player.vimeo.com/video/123", true},
        {"https://VIMEO.COM/123", true},
        {"https://example.com/vimeo.com/123", false},
        {"vimeo.com/123", false},
        {"", false},
    });
}

TEST(VimeoPlatformRule, RewritesNumericPagesOfTheBareHostToThePlayer) {
    ExpectRewrites<VimeoPlatformRule>({
        {"https://vimeo.com/76979871", "https://player.vimeo.com/video/76979871?autoplay=1"},
        {"https://Vimeo.com/76979871/?share=copy", "https://player.vimeo.com/video/76979871?autoplay=1"},
        {"https://vimeo.com/+42", "https://player.vimeo.com/video/+42?autoplay=1"},
        {"https://vimeo.com/9223372036854775807",
         "https://player.vimeo.com/video/9223372036854775807?autoplay=1"},
        {"https://vimeo.com/9223372036854775808", ""},
        {"https://www.vimeo.com/76979871", ""},
        {"https://player.vimeo.com/video/76979871", ""},
        {"https://vimeo.com/channels/staffpicks", ""},
        {"https://vimeo.com/showcase/123", ""},
        {"https://vimeo.com/12a", ""},
        {"https://vimeo.com/", ""},
        {"https://vimeo.com/+", ""},
        {"not a url", ""},
    });
}

TEST(VimeoPlatformRule, SettingsChooseThePlayerParameters) {
    const std::string page = "https://vimeo.com/42";
    // The order is autoplay, muted, transparent. This player's parameter is "muted", whereas the
    // other two rules write "mute".
    ExpectRewrites<VimeoPlatformRule>(
        {{page, "https://player.vimeo.com/video/42?autoplay=1&muted=1&transparent=1"}},
        [](VimeoPlatformRule& r) { r.autoMuteForAutoplay = r.transparent = true; });
    // Muting does not depend on autoplay: with autoplay off it still appears, now as the first
    // parameter after the "?".
    ExpectRewrites<VimeoPlatformRule>({{page, "https://player.vimeo.com/video/42?muted=1"}},
                                      [](VimeoPlatformRule& r) {
                                          r.addAutoplay = false;
                                          r.autoMuteForAutoplay = true;
                                      });
    // With no parameter left the address ends at the id, without a "?".
    ExpectRewrites<VimeoPlatformRule>({{page, "https://player.vimeo.com/video/42"}},
                                      [](VimeoPlatformRule& r) { r.addAutoplay = false; });
    ExpectRewrites<VimeoPlatformRule>({{page, ""}}, [](VimeoPlatformRule& r) { r.enable = false; });
}

TEST(DailymotionPlatformRule, RecognisesTheMainDomainAndTheShortLinkHost) {
    ExpectRecognised<DailymotionPlatformRule>({
        {"https://www.dailymotion.com/video/x7abc", true},
        {"https://dailymotion.com/", true},
        {"https://geo.dailymotion.com/player.html", true},
        {"https://dai.ly/x7abc", true},
        {"https://www.dai.ly/x7abc", false},
        {"https://example.com/", false},
        {"", false},
    });
}

// The first path segment, in any letter case, chooses the kind and the second is the id; what
// follows is dropped, so /VIDEO/x7abc/extra?start=10 gives video/x7abc. Empty segments are not
// skipped: in /video//x7abc the id is empty and nothing is rewritten. An embed address starts with
// "embed", matches neither kind and so cannot be rewritten again.
TEST(DailymotionPlatformRule, RewritesVideoPlaylistAndShortLinkPagesToTheEmbeddedPlayer) {
    const std::string embed = "https://www.dailymotion.com/embed/";
    ExpectRewrites<DailymotionPlatformRule>({
        {"https://www.dailymotion.com/video/x7abc", embed + "video/x7abc?playsinline=1&autoplay=1"},
        {"https://dailymotion.com/VIDEO/x7abc/extra?start=10",
         embed + "video/x7abc?playsinline=1&autoplay=1"},
        {"https://www.dailymotion.com/playlist/x6hynp", embed + "playlist/x6hynp?playsinline=1&autoplay=1"},
        {"https://dai.ly/x7abc", embed + "video/x7abc?playsinline=1&autoplay=1"},
        {"https://DAI.LY/x7abc/", embed + "video/x7abc?playsinline=1&autoplay=1"},
        {"https://dai.ly/", ""},
        {"https://www.dailymotion.com/embed/video/x7abc?playsinline=1&autoplay=1", ""},
        {"https://www.dailymotion.com/video", ""},
        {"https://www.dailymotion.com/video//x7abc", ""},
        {"https://www.dailymotion.com/SomeUser", ""},
        {"https://www.dailymotion.com/", ""},
        {"not a url", ""},
    });
}

// A short link is used as input, so each case also passes through the dai.ly branch. The
// parameters are independent of each other, and whichever comes first takes the "?".
TEST(DailymotionPlatformRule, SettingsChooseThePlayerParameters) {
    const std::string page = "https://dai.ly/x7";
    const std::string embed = "https://www.dailymotion.com/embed/video/x7";
    ExpectRewrites<DailymotionPlatformRule>({{page, embed + "?playsinline=1&autoplay=1&mute=1"}},
                                            [](DailymotionPlatformRule& r) { r.autoMuteForAutoplay = true; });
    ExpectRewrites<DailymotionPlatformRule>({{page, embed + "?autoplay=1"}},
                                            [](DailymotionPlatformRule& r) { r.forcePlaysInline = false; });
    // The chained assignment switches both off, which leaves the plain embed address without a
    // query.
    ExpectRewrites<DailymotionPlatformRule>(
        {{page, embed}}, [](DailymotionPlatformRule& r) { r.forcePlaysInline = r.addAutoplay = false; });
    ExpectRewrites<DailymotionPlatformRule>({{page, ""}},
                                            [](DailymotionPlatformRule& r) { r.enable = false; });
}

TEST(VideoPlatformRules, LogTheirRewriteOnlyWhenVerbose) {
    LogCapture log;
    // Both rules are first used without Initialize and have to stay silent, then the same objects
    // are made verbose. This is fine because neither call before it changes the later answers.
    VimeoPlatformRule vimeo;
    DailymotionPlatformRule dailymotion;
    vimeo.TryRewriteUrl("https://vimeo.com/1", false);
    dailymotion.TryRewriteUrl("https://dai.ly/x1", false);
    EXPECT_TRUE(log.Texts().empty());

    // Verbose is the third argument. The router and the page are not needed for a rewrite, so both
    // are null.
    vimeo.Initialize(nullptr, nullptr, true);
    dailymotion.Initialize(nullptr, nullptr, true);
    vimeo.TryRewriteUrl("https://vimeo.com/1", false);
    // Not a number, so there is no rewrite and no line in the log. The embed address given to the
    // other rule below is silent for the same reason.
    vimeo.TryRewriteUrl("https://vimeo.com/about", false);
    dailymotion.TryRewriteUrl("https://dai.ly/x1", false);
    dailymotion.TryRewriteUrl("https://www.dailymotion.com/embed/video/x1", false);
    // Four calls were made while verbose but only two rewrote something, so two lines are
    // expected, in the order of the calls. Each holds the rule's tag and the new address, not the
    // old one.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "[VimeoRule] → https://player.vimeo.com/video/1?autoplay=1",
                  "[DailymotionRule] → https://www.dailymotion.com/embed/video/x1?playsinline=1&autoplay=1",
              }));
}
