// WebViewMaskPanelsController in child use: the sides stored per domain (seeded by the rules on a
// first visit, moved from old per-host keys), what the panels show and which touches they catch, the
// global switch, and the watchdog.
#include <gtest/gtest.h>

#include "MaskPanelsFixture.h"
#include "engine/ui/RectTransform.h"
#include "masking/YouTubeMaskRule.h"

using namespace eng;

namespace {

using StoredInts = std::array<int, 4>;
using AlphaValues = std::array<float, 4>;
using BlockFlags = std::array<bool, 4>;

// Follows pages as a child meets them: Broadcast hands the controller an address, which it reduces
// to a domain whose stored sides decide the panels. Stored values, opacity and touch flags are
// read back as arrays ordered top, bottom, left, right, with -1 for a missing key. Taps on page
// buttons then confirm that the flags have a real effect. Click counts add up within a test, so an
// unchanged count means a panel took the tap. Build must run before the first Broadcast.
constexpr BlockFlags ALL_BLOCK{true, true, true, true};
constexpr BlockFlags NONE_BLOCK{false, false, false, false};
constexpr AlphaValues NOTHING_SHOWN{0, 0, 0, 0};
constexpr AlphaValues TOP_AND_BOTTOM{1, 1, 0, 0};

const std::string VIDEO_URL = "https://www.video.example/watch?v=1";

}  // namespace

TEST_F(MaskPanelsTest, FirstVisitStoresTheRulePresetAndLaterVisitsUseTheStoredSides) {
    Build();
    Broadcast(VIDEO_URL);
    EXPECT_EQ(masks->LastAppliedDomain(), "video.example");
    EXPECT_EQ(StoredSides("video.example"), (StoredInts{1, 1, 0, 0}));
    EXPECT_EQ(Alphas(), TOP_AND_BOTTOM);
    EXPECT_EQ(Blocking(), ALL_BLOCK);
    EXPECT_TRUE(ToggleOf(MaskSide::Top)->IsOn());
    EXPECT_FALSE(ToggleOf(MaskSide::Left)->IsOn());

    // The rule now asks for left and right. If it were consulted again the sides would become {0,
    // 0, 1, 1}, so the unchanged values show that stored keys win.
    videoRule->preset = MaskPreset::Sides(false, false, true, true);
    Broadcast("https://m.video.example/other");
    EXPECT_EQ(StoredSides("video.example"), (StoredInts{1, 1, 0, 0}));
    EXPECT_EQ(StoredSides("m.video.example"), (StoredInts{-1, -1, -1, -1}));
    EXPECT_EQ(Alphas(), TOP_AND_BOTTOM);
}

TEST_F(MaskPanelsTest, EmbeddedPlayerShowsNothingAndLeavesTheDomainsOwnPagesTheirPreset) {
    Build([](WebViewMaskPanelsController& controller) {
        controller.maskRules = {std::make_shared<YouTubeMaskRule>()};
    });
    Broadcast("https://www.youtube.com/embed/abc");
    EXPECT_TRUE(masks->IsEmbedOverrideActive());
    // The player's None preset must not be stored as four zeros, or the watch page below would
    // find stored sides and never receive its own preset.
    EXPECT_EQ(StoredSides("youtube.com"), (StoredInts{-1, -1, -1, -1}));
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    EXPECT_EQ(Blocking(), NONE_BLOCK);

    Broadcast("https://m.youtube.com/watch?v=abc");
    EXPECT_FALSE(masks->IsEmbedOverrideActive());
    EXPECT_EQ(StoredSides("youtube.com"), (StoredInts{1, 1, 0, 0}));
    EXPECT_EQ(Alphas(), TOP_AND_BOTTOM);
    EXPECT_EQ(Blocking(), ALL_BLOCK);

    // Back on a player of the same domain: the stored sides stay, but the player is not masked.
    Broadcast("https://www.youtube.com/embed/abc");
    EXPECT_EQ(StoredSides("youtube.com"), (StoredInts{1, 1, 0, 0}));
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    EXPECT_EQ(Blocking(), NONE_BLOCK);
}

TEST_F(MaskPanelsTest, NothingIsStoredWithoutAPresetOrWhenRuleDefaultsAreOff) {
    Build();
    Broadcast("https://plain.example/");
    // The domain counts as applied even though no rule had a preset and nothing was stored for it.
    EXPECT_EQ(masks->LastAppliedDomain(), "plain.example");
    EXPECT_EQ(StoredSides("plain.example"), (StoredInts{-1, -1, -1, -1}));
    EXPECT_EQ(Blocking(), NONE_BLOCK);

    // The rule would still give {1, 1, 0, 0} for this address. With the defaults off a new domain
    // gets no keys, and without keys its panels neither show nor block.
    masks->applyRuleDefaultsOnNewDomain = false;
    Broadcast(VIDEO_URL);
    EXPECT_EQ(StoredSides("video.example"), (StoredInts{-1, -1, -1, -1}));
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    EXPECT_EQ(Blocking(), NONE_BLOCK);
}

TEST_F(MaskPanelsTest, KeysOfTheRawHostMoveToTheCanonicalDomain) {
    // Two keys under the unreduced host, as an earlier visit could have left them. The rule below
    // asks for bottom only, so the result tells which source was used.
    prefs().SetInt("UIMasks.www.old.example.Top", 1);
    prefs().SetInt("UIMasks.www.old.example.Right", 1);
    Build([](WebViewMaskPanelsController& controller) {
        controller.maskRules = {
            std::make_shared<FixedMaskRule>("old.example", MaskPreset::Sides(false, true, false, false))};
    });
    Broadcast("https://www.old.example/page");
    // The moved set is complete: top and right carry over as 1, and the two missing sides are
    // written as 0. The rule's {0, 1, 0, 0} is not used because the domain now has stored sides.
    EXPECT_EQ(StoredSides("old.example"), (StoredInts{1, 0, 0, 1}));
    // The old keys are removed and not just copied, so they cannot be moved again over later
    // changes.
    EXPECT_EQ(StoredSides("www.old.example"), (StoredInts{-1, -1, -1, -1}));
    EXPECT_EQ(Alphas(), (AlphaValues{1, 0, 0, 1}));
    EXPECT_TRUE(engine.log().Contains("[Masks] Migrated prefs www.old.example → old.example"));
}

TEST_F(MaskPanelsTest, EveryPanelCatchesTouchesWhileTheDomainBlocksAndNoneWithoutStoredSides) {
    Build();
    Broadcast(VIDEO_URL);
    input.TapObject(underTop.button->GameObject());
    input.TapObject(underLeft.button->GameObject());  // under a side that is off, but armed
    input.TapObject(middle.button->GameObject());
    EXPECT_EQ(underTop.clicks, 0);
    EXPECT_EQ(underLeft.clicks, 0);
    // No panel covers the middle, so this click proves that taps do reach page buttons and that
    // the two zeros above come from blocking.
    EXPECT_EQ(middle.clicks, 1);

    Broadcast("https://plain.example/");
    input.TapObject(underTop.button->GameObject());
    EXPECT_EQ(underTop.clicks, 1);

    // A masked page is shown first so that the empty address has something to clear.
    Broadcast(VIDEO_URL);
    Broadcast("");
    EXPECT_EQ(masks->LastAppliedDomain(), "");
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    EXPECT_EQ(Blocking(), NONE_BLOCK);
}

TEST_F(MaskPanelsTest, GlobalSwitchOffHidesAndDisarmsEveryPanelAndOnRestoresThem) {
    Build();
    Broadcast(VIDEO_URL);

    globalSwitch->SetEnabled(false);
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    EXPECT_EQ(Blocking(), NONE_BLOCK);
    input.TapObject(underTop.button->GameObject());
    EXPECT_EQ(underTop.clicks, 1);
    // The switch leaves the domain's keys alone, which is what lets turning it on bring back the
    // same sides.
    EXPECT_EQ(StoredSides("video.example"), (StoredInts{1, 1, 0, 0}));

    globalSwitch->SetEnabled(true);
    EXPECT_EQ(Alphas(), TOP_AND_BOTTOM);
    EXPECT_EQ(Blocking(), ALL_BLOCK);
    input.TapObject(underTop.button->GameObject());
    // Still 1, from the tap made while the switch was off; the top panel blocks again.
    EXPECT_EQ(underTop.clicks, 1);
}

TEST_F(MaskPanelsTest, WatchdogPutsMovedResizedAndDeactivatedPanelsBack) {
    Build();
    Broadcast(VIDEO_URL);
    auto* topRect = static_cast<RectTransform*>(Panel(MaskSide::Top)->GetRectTransform());
    // Top is moved and shrunk while left is deactivated, so one watchdog pass has position, size
    // and active state to repair.
    topRect->SetAnchoredPosition({0, -300});
    topRect->SetSizeDelta({0, 5});
    Panel(MaskSide::Left)->GameObject()->SetActive(false);
    input.TapObject(underTop.button->GameObject());
    // Guards the rest of the test: if the tap had not got through, the later unchanged count would
    // prove nothing.
    ASSERT_EQ(underTop.clicks, 1) << "the moved panel no longer covers the top edge";

    // Gives the watchdog time for a pass; no address is broadcast, so the repair cannot come from
    // applying a page.
    engine.Advance(1.1);
    EXPECT_EQ(topRect->AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(topRect->SizeDelta(), Vector2(0, 60));
    EXPECT_TRUE(Panel(MaskSide::Left)->GameObject()->ActiveSelf());
    input.TapObject(underTop.button->GameObject());
    input.TapObject(underLeft.button->GameObject());
    EXPECT_EQ(underTop.clicks, 1);
    // Left is a side that is off, yet its reactivated panel catches the tap again.
    EXPECT_EQ(underLeft.clicks, 0);
}
