// WebViewMaskPanelsController in parent mode: everything hidden outside editing, and the edit mode
// with its toggles, which write the domain's sides at once.
#include <gtest/gtest.h>

#include "MaskPanelsFixture.h"

using namespace eng;

namespace {

using StoredInts = std::array<int, 4>;
using AlphaValues = std::array<float, 4>;
using BlockFlags = std::array<bool, 4>;

// Drives the mask controller through the fixture and reads back what a parent would see: panel
// opacity, touch flags, editor parts and stored sides. Build comes first in a test, apart from
// preferences seeded before it, because it creates the objects that Broadcast, Enter and the taps
// act on. Four-element results are ordered top, bottom, left, right, so {1, 1, 0, 0} means top and
// bottom. Opacity and touch blocking are checked separately, since the controller sets them
// independently.
constexpr BlockFlags ALL_BLOCK{true, true, true, true};
constexpr BlockFlags NONE_BLOCK{false, false, false, false};
constexpr AlphaValues NOTHING_SHOWN{0, 0, 0, 0};

const std::string VIDEO_URL = "https://www.video.example/watch?v=1";

}  // namespace

TEST_F(MaskPanelsTest, ParentModeHidesAndDisarmsTheMasksAndLeavingItRestoresThem) {
    Build();
    Broadcast(VIDEO_URL);

    parentMode->Enter();
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    EXPECT_EQ(Blocking(), NONE_BLOCK);
    EXPECT_EQ(EditorPartsShown(), 0);
    // A new page report must not bring the masks back while parent mode is on.
    Broadcast(VIDEO_URL);
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    input.TapObject(underTop.button->GameObject());
    EXPECT_EQ(underTop.clicks, 1);

    parentMode->Exit();
    EXPECT_EQ(Alphas(), (AlphaValues{1, 1, 0, 0}));
    EXPECT_EQ(Blocking(), ALL_BLOCK);
    // The count stays at the 1 from the parent mode tap, because the re-armed top panel swallows
    // this one.
    input.TapObject(underTop.button->GameObject());
    EXPECT_EQ(underTop.clicks, 1);
}

TEST_F(MaskPanelsTest, EditModeShowsTheStoredSidesUnarmedAndTogglesWriteTheDomainsKeys) {
    Build();
    parentMode->Enter();
    Broadcast(VIDEO_URL);
    EXPECT_EQ(StoredSides("video.example"), (StoredInts{-1, -1, -1, -1})) << "parent browsing stores nothing";

    masks->StartEditMaskedZones();
    EXPECT_TRUE(editCanvas->ActiveSelf());
    EXPECT_EQ(EditorPartsShown(), 6);
    Broadcast(VIDEO_URL);  // the router reports the page again while the parent edits
    EXPECT_EQ(StoredSides("video.example"), (StoredInts{1, 1, 0, 0}));
    EXPECT_EQ(Alphas(), (AlphaValues{1, 1, 0, 0}));
    // Top and bottom are opaque here, yet no panel takes touches: editing shows the sides without
    // arming them.
    EXPECT_EQ(Blocking(), NONE_BLOCK);
    EXPECT_TRUE(ToggleOf(MaskSide::Top)->IsOn());

    // From {1, 1, 0, 0}, the first tap turns left on and the second turns top off, giving {0, 1,
    // 1, 0}. Bottom and right keep their values, and nothing has to be saved before the keys
    // change.
    input.TapObject(ToggleOf(MaskSide::Left)->GameObject());
    input.TapObject(ToggleOf(MaskSide::Top)->GameObject());
    EXPECT_EQ(StoredSides("video.example"), (StoredInts{0, 1, 1, 0}));
    EXPECT_EQ(Alphas(), (AlphaValues{0, 1, 1, 0}));
    EXPECT_EQ(Blocking(), NONE_BLOCK);
    EXPECT_TRUE(engine.log().Contains("[Masks] video.example.Left = True"));
    EXPECT_TRUE(engine.log().Contains("[Masks] video.example.Top = False"));

    // This leaves editing but not parent mode, so the panels hide until parentMode->Exit() below.
    input.TapObject(exitButton->GameObject());
    EXPECT_FALSE(masks->IsEditMode());
    EXPECT_EQ(EditorPartsShown(), 0);
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);

    parentMode->Exit();
    // The edited sides apply to the child, not the rule's {1, 1, 0, 0}; the top panel is now
    // transparent but still blocks.
    EXPECT_EQ(Alphas(), (AlphaValues{0, 1, 1, 0}));
    EXPECT_EQ(Blocking(), ALL_BLOCK);
}

TEST_F(MaskPanelsTest, StartingEditModeShowsTheTogglesOfAPageOpenedInParentMode) {
    // Only two of the four keys exist, and the missing ones read as off. The rule would give {1,
    // 1, 0, 0}, so {1, 0, 0, 1} below can only come from these keys.
    prefs().SetInt("UIMasks.video.example.Top", 1);
    prefs().SetInt("UIMasks.video.example.Right", 1);
    Build();
    Broadcast("https://plain.example/");
    parentMode->Enter();
    Broadcast(VIDEO_URL);

    masks->StartEditMaskedZones();
    EXPECT_EQ(Alphas(), (AlphaValues{1, 0, 0, 1}));
    const std::array<bool, 4> toggled{ToggleOf(MaskSide::Top)->IsOn(), ToggleOf(MaskSide::Bottom)->IsOn(),
                                      ToggleOf(MaskSide::Left)->IsOn(), ToggleOf(MaskSide::Right)->IsOn()};
    EXPECT_EQ(toggled, (std::array<bool, 4>{true, false, false, true}));
}

// With no page broadcast there is no domain to write under, so the flip leaves neither a key under
// "unknown" nor a "[Masks] " log line.
TEST_F(MaskPanelsTest, ToggleChangedBeforeAnyPageStoresNothing) {
    Build();
    parentMode->Enter();
    masks->StartEditMaskedZones();
    EXPECT_EQ(Alphas(), NOTHING_SHOWN);
    input.TapObject(ToggleOf(MaskSide::Top)->GameObject());
    EXPECT_EQ(StoredSides("unknown"), (StoredInts{-1, -1, -1, -1}));
    EXPECT_FALSE(engine.log().ContainsSubstring("[Masks] "));
}

TEST_F(MaskPanelsTest, WatchdogHidesTheEditorAndMasksOutsideParentMode) {
    Build();
    Broadcast(VIDEO_URL);
    masks->StartEditMaskedZones();  // not in parent mode: the editor shows until the next pass
    EXPECT_EQ(EditorPartsShown(), 6);
    // Long enough for a watchdog pass, which closes an editor opened outside parent mode.
    engine.Advance(1.1);
    EXPECT_EQ(EditorPartsShown(), 0);
}
