// The mask rules: which addresses each recognises and the preset it gives each kind of page.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "masking/DailymotionMaskRule.h"
#include "masking/VimeoMaskRule.h"
#include "masking/YouTubeMaskRule.h"

namespace {

// Runs the three site rules over tables of addresses, with no engine or stored preferences
// involved. ExpectRecognised checks only CanHandle and ExpectPresets only GetPreset, while
// FirstPreset joins the two by walking a list of rules in order. The Sides arguments are top,
// bottom, left, right. Two presets without sides matter throughout: None, which is an answer, and
// Unset, which is the lack of one.
const MaskPreset TOP = MaskPreset::Sides(true, false, false, false);
const MaskPreset TOP_BOTTOM = MaskPreset::Sides(true, true, false, false);
const MaskPreset TOP_BOTTOM_RIGHT = MaskPreset::Sides(true, true, false, true);

struct PresetCase {
    std::string url;
    float aspect;
    MaskPreset expected;
};

// GetPreset is called without asking CanHandle first, so a table may hold addresses the rule does
// not recognise, such as the empty one. A failing row prints its address and aspect, and the
// remaining rows still run.
void ExpectPresets(MaskRuleBase& rule, const std::vector<PresetCase>& cases) {
    for (const PresetCase& c : cases)
        EXPECT_EQ(rule.GetPreset(c.url, c.aspect), c.expected) << c.url << " @ " << c.aspect;
}

void ExpectRecognised(MaskRuleBase& rule, const std::vector<std::pair<std::string, bool>>& cases) {
    for (const auto& [url, handled] : cases) EXPECT_EQ(rule.CanHandle(url), handled) << url;
}

// The first rule of the list that handles the URL gives the preset, as the mask controller asks them.
MaskPreset FirstPreset(const std::vector<std::shared_ptr<MaskRuleBase>>& rules, const std::string& url) {
    // The first match returns at once, even when its preset is Unset, so the order of the list
    // decides between rules that would both accept an address.
    for (const auto& rule : rules) {
        if (rule->CanHandle(url)) return rule->GetPreset(url, 1.78f);
    }
    // Unset also stands for "no rule handled it", so a caller cannot tell that case from a
    // matching rule without a preset.
    return MaskPreset::Unset();
}

}  // namespace

// The four sides are false in both presets, so only hasValue tells them apart; comparing sides
// alone would mix up "mask nothing" and "no opinion".
TEST(MaskPreset, NoneAsksForNoMaskingWhileUnsetHasNoOpinion) {
    EXPECT_TRUE(MaskPreset::None().hasValue);
    EXPECT_FALSE(MaskPreset::Unset().hasValue);
    for (const MaskPreset& p : {MaskPreset::None(), MaskPreset::Unset()})
        EXPECT_FALSE(p.top || p.bottom || p.left || p.right);
}

TEST(YouTubeMaskRule, RecognisesYouTubeAndItsPrivacyEnhancedDomain) {
    YouTubeMaskRule rule;
    ExpectRecognised(rule, {
                               {"https://youtube.com/", true},
                               {"https://www.youtube.com/watch?v=a", true},
                               {"https://M.YouTube.com/watch?v=a", true},
                               {"https://music.youtube.com/", true},
                               {"https://youtu.be/a", true},
                               {"https://youtube-nocookie.com/embed/a", true},
                               {"https://www.youtube-nocookie.com/embed/a", true},
                               {"https://notyoutube.com/", false},
                               {"https://youtube.com.example.net/", false},
                               {"https://www.youtu.be/a", false},
                               {"youtube.com/watch?v=a", false},
                               {"", false},
                           });
}

// Player pages give None: an "/embed/" path does so on the main domain, and the privacy-enhanced
// host does so even for "/anything". The aspect matters for the channel page: 1.33 adds the right
// side while 1.45 does not, so the default limit lies above 1.33 and no higher than 1.45. A watch
// page at 1.33 gets no right side, and "/WATCH" shows that the path's case is ignored.
TEST(YouTubeMaskRule, GivesEachKindOfPageItsPreset) {
    YouTubeMaskRule rule;
    ExpectPresets(rule, {
                            {"https://www.youtube.com/embed/abc?autoplay=1", 1.78f, MaskPreset::None()},
                            {"https://www.youtube.com/embed/videoseries?list=PL1", 1.33f, MaskPreset::None()},
                            {"https://www.youtube-nocookie.com/anything", 1.78f, MaskPreset::None()},
                            {"https://www.youtube.com/@SomeChannel", 1.33f, TOP_BOTTOM_RIGHT},
                            {"https://www.youtube.com/@SomeChannel/videos", 1.78f, TOP_BOTTOM},
                            {"https://www.youtube.com/@SomeChannel", 1.45f, TOP_BOTTOM},
                            {"https://www.youtube.com/WATCH?v=abc", 1.33f, TOP_BOTTOM},
                            {"https://www.youtube.com/playlist?list=PL1", 1.78f, TOP_BOTTOM},
                            {"https://www.youtube.com/results?search_query=cats", 1.78f, MaskPreset::Unset()},
                            {"https://www.youtube.com/", 1.78f, MaskPreset::Unset()},
                            {"", 1.78f, MaskPreset::Unset()},
                        });
    // With the limit raised to 2.0, an aspect of 1.78 falls below it and the channel page gains
    // the right side.
    rule.rightMaskIfAspectBelow = 2.0f;
    EXPECT_EQ(rule.GetPreset("https://www.youtube.com/@SomeChannel", 1.78f), TOP_BOTTOM_RIGHT);
}

// Recognition looks at the host, so "vimeo.com" inside another site's query does not count. The
// player is told apart by its "player." host, in either case, and gets None instead of the top
// mask.
TEST(VimeoMaskRule, CoversTheTopOfPagesButNotThePlayer) {
    VimeoMaskRule rule;
    ExpectRecognised(rule, {
                               {"https://vimeo.com/123", true},
                               {"https://player.vimeo.com/video/123", true},
                               {"https://example.com/?u=vimeo.com", false},
                               {"not a url", false},
                           });
    ExpectPresets(rule, {
                            {"https://vimeo.com/123", 1.78f, TOP},
                            {"https://vimeo.com/channels/staffpicks", 1.33f, TOP},
                            {"https://player.vimeo.com/video/123?autoplay=1", 1.78f, MaskPreset::None()},
                            {"https://PLAYER.VIMEO.COM/video/123", 1.78f, MaskPreset::None()},
                        });
}

TEST(DailymotionMaskRule, CoversTheTopOfPagesButNotTheEmbeddedPlayer) {
    DailymotionMaskRule rule;
    ExpectRecognised(rule, {
                               {"https://www.dailymotion.com/video/x7", true},
                               {"https://dai.ly/x7", true},
                               {"https://www.dai.ly/x7", false},
                               {"https://example.com/", false},
                               {"", false},
                           });
    ExpectPresets(rule,
                  {
                      {"https://www.dailymotion.com/video/x7", 1.78f, TOP},
                      {"https://dai.ly/x7", 1.78f, TOP},
                      {"https://www.dailymotion.com/EMBED/video/x7?autoplay=1", 1.78f, MaskPreset::None()},
                  });
}

TEST(MaskRules, TheFirstRuleThatHandlesAUrlDecidesEvenWithoutAPreset) {
    std::vector<std::shared_ptr<MaskRuleBase>> rules = {std::make_shared<YouTubeMaskRule>(),
                                                        std::make_shared<VimeoMaskRule>(),
                                                        std::make_shared<DailymotionMaskRule>()};
    // A YouTube search page has no preset; the Vimeo rule (whose host test "contains vimeo.com" would
    // otherwise match this address's path) is not asked.
    EXPECT_EQ(FirstPreset(rules, "https://www.youtube.com/results?search_query=vimeo.com"),
              MaskPreset::Unset());
    // Here the YouTube rule declines and the second rule answers; the next address passes two
    // rules before the third takes it.
    EXPECT_EQ(FirstPreset(rules, "https://vimeo.com/1"), TOP);
    EXPECT_EQ(FirstPreset(rules, "https://dai.ly/x1"), TOP);
    // Unset for a different reason than in the first check: none of the three rules handles this
    // host.
    EXPECT_EQ(FirstPreset(rules, "https://example.com/"), MaskPreset::Unset());
}
