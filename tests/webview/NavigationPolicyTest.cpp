// The navigation policy: addresses a platform rule rewrites go straight to their embed player, the
// page's own navigations stay on the curated channels' places, and the browser's own schemes are
// refused, with the setting on and off.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "webview/DailymotionPlatformRule.h"
#include "webview/NavigationPolicy.h"
#include "webview/PlatformRuleChain.h"
#include "webview/VimeoPlatformRule.h"
#include "webview/YouTubePlatformRule.h"

using plat::NavigationDecision;

namespace {

// The curated list that Decide gives to the policy. The last entry has no scheme, so the rows
// about that site also cover an address typed by hand. Its path does not narrow the site:
// /jeux/memory is allowed although the entry says /accueil, whereas on the three video services
// the path of the entry is what counts.
const std::vector<std::string> CHANNELS = {
    "https://www.youtube.com/@kidschannel",
    "https://vimeo.com/channels/animals",
    "https://www.dailymotion.com/kidsdm",
    "www.petitsbouts.example/accueil",
};

// The answer of fresh video rules, as the router asks them.
std::string RulesRewrite(const std::string& url) {
    // The rules are built anew for each address because the YouTube rule remembers the last embed
    // it forced. With shared rules, one row's answer could depend on the rows before it.
    std::vector<std::unique_ptr<PlatformRuleBase>> rules;
    rules.push_back(std::make_unique<YouTubePlatformRule>());
    rules.push_back(std::make_unique<VimeoPlatformRule>());
    rules.push_back(std::make_unique<DailymotionPlatformRule>());
    PlatformRuleChain chain(std::move(rules));
    return chain.Rewrite(url, true);
}

// Gives the policy both the address as the page asked for it and the rules' answer, since the
// decision depends on the two together. The policy is new for each call, so the on and off checks
// of a row share nothing.
NavigationDecision Decide(const std::string& url, bool stayInChannels) {
    NavigationPolicy policy;
    policy.stayInChannels = stayInChannels;
    policy.channelUrls = CHANNELS;
    return policy.Decide(url, RulesRewrite(url));
}

struct Case {
    std::string url;
    NavigationDecision on;   // with "Rester dans les chaînes choisies"
    NavigationDecision off;  // without it
};

const NavigationDecision ALLOW = NavigationDecision::Allow();
const NavigationDecision REFUSE = NavigationDecision::Refuse();
NavigationDecision To(const std::string& url) { return NavigationDecision::Rewrite(url); }

// Checks each row twice, first with the setting on, then off. EXPECT is used rather than ASSERT so
// that one wrong row does not hide the others, and the message tells which address and which
// setting failed.
void ExpectDecisions(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(Decide(c.url, true), c.on) << c.url << " (on)";
        EXPECT_EQ(Decide(c.url, false), c.off) << c.url << " (off)";
    }
}

}  // namespace

// The setting has no say here: both columns are the same, although none of these addresses names a
// curated channel. A rewrite is therefore decided before the channel check.
TEST(NavigationPolicyTest, AddressesTheRulesRewriteGoStraightToTheEmbeddedPlayer) {
    // The parameters come from the YouTube rule's default settings, so a change of those defaults
    // changes these expectations too. The second row's list=PL1 is dropped because the video id
    // wins.
    const std::string ytEmbed = "https://www.youtube.com/embed/abc?playsinline=1&autoplay=1";
    ExpectDecisions({
        {"https://www.youtube.com/watch?v=abc", To(ytEmbed), To(ytEmbed)},
        {"https://m.youtube.com/watch?v=abc&list=PL1", To(ytEmbed), To(ytEmbed)},
        {"https://youtu.be/abc", To(ytEmbed), To(ytEmbed)},
        {"https://www.youtube.com/playlist?list=PL1",
         To("https://www.youtube.com/embed/videoseries?playsinline=1&autoplay=1&list=PL1"),
         To("https://www.youtube.com/embed/videoseries?playsinline=1&autoplay=1&list=PL1")},
        {"https://vimeo.com/123456", To("https://player.vimeo.com/video/123456?autoplay=1"),
         To("https://player.vimeo.com/video/123456?autoplay=1")},
        {"https://www.dailymotion.com/video/x7abc",
         To("https://www.dailymotion.com/embed/video/x7abc?playsinline=1&autoplay=1"),
         To("https://www.dailymotion.com/embed/video/x7abc?playsinline=1&autoplay=1")},
        {"https://www.dailymotion.com/playlist/x6pl",
         To("https://www.dailymotion.com/embed/playlist/x6pl?playsinline=1&autoplay=1"),
         To("https://www.dailymotion.com/embed/playlist/x6pl?playsinline=1&autoplay=1")},
        {"https://dai.ly/x7abc", To("https://www.dailymotion.com/embed/video/x7abc?playsinline=1&autoplay=1"),
         To("https://www.dailymotion.com/embed/video/x7abc?playsinline=1&autoplay=1")},
    });
}

// With the setting on, a channel's path must match up to the end of a segment:
// /@kidschannel/videos passes, /@kidschannelclub does not. Letter case is ignored, as
// /@KidsChannel shows. With it off, every row here is allowed.
TEST(NavigationPolicyTest, VideoServicesAllowTheirPlayersAndTheCuratedChannelsPagesOnly) {
    ExpectDecisions({
        // The embedded players of the three services.
        {"https://www.youtube.com/embed/abc?autoplay=1", ALLOW, ALLOW},
        {"https://www.youtube-nocookie.com/embed/abc", ALLOW, ALLOW},
        {"https://player.vimeo.com/video/123456", ALLOW, ALLOW},
        {"https://www.dailymotion.com/embed/video/x7abc", ALLOW, ALLOW},
        // A curated channel's page and what lies below it, under any of the service's site names.
        {"https://www.youtube.com/@kidschannel", ALLOW, ALLOW},
        {"https://m.youtube.com/@kidschannel/videos", ALLOW, ALLOW},
        {"https://youtube.com/@KidsChannel/playlists", ALLOW, ALLOW},
        {"https://vimeo.com/channels/animals/98765x", ALLOW, ALLOW},
        {"https://www.dailymotion.com/kidsdm/videos", ALLOW, ALLOW},
        // Elsewhere on the services: other channels, a name that only starts like the channel's,
        // search and the home pages, a player-looking path on the wrong host.
        {"https://www.youtube.com/@otherchannel", REFUSE, ALLOW},
        {"https://www.youtube.com/@kidschannelclub", REFUSE, ALLOW},
        {"https://www.youtube.com/results?search_query=x", REFUSE, ALLOW},
        {"https://www.youtube.com/", REFUSE, ALLOW},
        {"https://vimeo.com/channels/other", REFUSE, ALLOW},
        {"https://vimeo.com/video/123", REFUSE, ALLOW},
        {"https://www.dailymotion.com/otheruser", REFUSE, ALLOW},
        {"https://music.youtube.com/embedded", REFUSE, ALLOW},
    });
}

TEST(NavigationPolicyTest, OtherSitesAreAllowedOnlyWhereACuratedChannelLives) {
    ExpectDecisions({
        {"https://www.petitsbouts.example/accueil", ALLOW, ALLOW},
        {"https://petitsbouts.example/jeux/memory?niveau=2", ALLOW, ALLOW},
        {"http://www.petitsbouts.example/", ALLOW, ALLOW},
        {"https://shop.petitsbouts.example/", REFUSE, ALLOW},
        {"https://ads.example/landing", REFUSE, ALLOW},
        {"https://petitsbouts.example.evil.test/", REFUSE, ALLOW},
        {"mailto:someone@example.com", REFUSE, ALLOW},
        {"intent://scan/#Intent;scheme=zxing;end", REFUSE, ALLOW},
        // Content of the page's own making has no curated address: the page never stands on it.
        {"about:blank", REFUSE, ALLOW},
        {"data:text/html,<p>x</p>", REFUSE, ALLOW},
        {"blob:https://www.petitsbouts.example/1b2c", REFUSE, ALLOW},
    });
}

// A frame is held to the page's rule: a player or a curated place, or nothing; content of the
// page's own making (an empty frame, a srcdoc, a data: or blob: frame) stays inside it.
TEST(NavigationPolicyTest, FramesLoadThePlayersAndTheCuratedPlacesOnly) {
    NavigationPolicy policy;
    policy.channelUrls = CHANNELS;
    const std::vector<std::pair<std::string, NavigationDecision>> cases = {
        {"https://www.youtube.com/embed/abc", ALLOW},
        {"https://player.vimeo.com/video/123456", ALLOW},
        {"https://www.petitsbouts.example/jeux/", ALLOW},
        {"https://www.youtube.com/@kidschannel/videos", ALLOW},
        {"https://www.youtube.com/watch?v=abc",
         To("https://www.youtube.com/embed/abc?playsinline=1&autoplay=1")},
        {"https://www.youtube.com/@otherchannel", REFUSE},
        {"https://ads.example/frame", REFUSE},
        {"https://www.outside.example/", REFUSE},
        {"about:blank", ALLOW},
        {"about:srcdoc", ALLOW},
        {"data:text/html,<p>x</p>", ALLOW},
        {"blob:https://www.petitsbouts.example/1b2c", ALLOW},
        {"file:///etc/passwd", REFUSE},
    };
    for (const auto& [url, decision] : cases)
        EXPECT_EQ(policy.Decide(url, RulesRewrite(url), true), decision) << url;
}

// This list is not the one PlatformRuleChain::IsBrowserPage knows: file: is refused here though
// the chain does not count it as a browser page, while about:, data: and blob: are browser pages
// and still allowed. The view-source row is refused even though the page it wraps is allowed with
// the setting off.
TEST(NavigationPolicyTest, TheBrowsersOwnSchemesAreRefusedEvenWithTheSettingOff) {
    ExpectDecisions({
        {"file:///etc/passwd", REFUSE, REFUSE},
        {"FILE:///home/child/", REFUSE, REFUSE},
        {"chrome://settings", REFUSE, REFUSE},
        {"devtools://devtools/bundled/inspector.html", REFUSE, REFUSE},
        {"javascript:alert(1)", REFUSE, REFUSE},
        {"view-source:https://www.youtube.com/", REFUSE, REFUSE},
    });
}

TEST(NavigationPolicyTest, WithoutCuratedChannelsOnlyThePlayersRemain) {
    // stayInChannels is left at its default, and the refusal of example.org below holds only if
    // that default is on.
    NavigationPolicy policy;
    // None of these entries may count as a channel. If an empty one matched as a prefix, it would
    // open every address.
    policy.channelUrls = {"", "   ", "not a url"};
    // Passing the same address twice stands for rules that changed nothing.
    EXPECT_EQ(policy.Decide("https://www.youtube.com/embed/abc", "https://www.youtube.com/embed/abc"), ALLOW);
    EXPECT_EQ(policy.Decide("https://www.youtube.com/@kidschannel", "https://www.youtube.com/@kidschannel"),
              REFUSE);
    // An empty answer from the rules means no rewrite, so the address is still judged on its own
    // and refused.
    EXPECT_EQ(policy.Decide("https://example.org/", ""), REFUSE);
}
