// ForceLandscape: the orientation flags for each mode, kept across scenes and put back on focus.
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "device/ForceLandscape.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Screen.h"

using eng::Screen;
using eng::ScreenOrientation;

namespace {

// Spawns the component in different modes and reads the result from the static screen state. Since
// that state is shared by the whole process, the fixture resets it before and after each test. The
// later tests then disturb the screen by hand and broadcast focus changes, to see when the
// component applies its policy again.
class ForceLandscapeTest : public DeviceFixture {
protected:
    ForceLandscapeTest() { Screen::Reset(); }
    ~ForceLandscapeTest() override { Screen::Reset(); }

    // Both portrait flags must be off whatever the mode, so callers pass just what differs between
    // modes.
    static void ExpectLandscape(bool left, bool right, ScreenOrientation orientation) {
        EXPECT_FALSE(Screen::autorotateToPortrait);
        EXPECT_FALSE(Screen::autorotateToPortraitUpsideDown);
        EXPECT_EQ(Screen::autorotateToLandscapeLeft, left);
        EXPECT_EQ(Screen::autorotateToLandscapeRight, right);
        EXPECT_EQ(Screen::Orientation(), orientation);
    }
};

TEST_F(ForceLandscapeTest, EachModeSetsItsLandscapePolicyAtCreation) {
    struct Case {
        LandscapeMode mode;
        bool left, right;
        ScreenOrientation orientation;
    };
    for (Case c : {Case{LandscapeMode::LockedLeft, true, false, ScreenOrientation::LandscapeLeft},
                   Case{LandscapeMode::LockedRight, false, true, ScreenOrientation::LandscapeRight},
                   Case{LandscapeMode::AutoBoth, true, true, ScreenOrientation::AutoRotation}}) {
        // Clears what the previous mode set, so a mode that set nothing could not pass on
        // leftovers.
        Screen::Reset();
        Spawn<ForceLandscape>([&c](ForceLandscape& f) { f.mode = c.mode; });
        SCOPED_TRACE(static_cast<int>(c.mode));
        ExpectLandscape(c.left, c.right, c.orientation);
    }
}

TEST_F(ForceLandscapeTest, AnUnknownModeOnlyForbidsPortrait) {
    // Moved away from the reset value, so that the check below can tell an untouched flag from one
    // the component set.
    Screen::autorotateToLandscapeRight = false;
    Spawn<ForceLandscape>([](ForceLandscape& f) { f.mode = static_cast<LandscapeMode>(7); });
    ExpectLandscape(true, false, ScreenOrientation::LandscapeLeft);
}

TEST_F(ForceLandscapeTest, RegainingFocusPutsTheLandscapePolicyBackAndSurvivesSceneChanges) {
    // No mode is given: the expectations at the end of the test show that the default is AutoBoth.
    Spawn<ForceLandscape>();
    engine.LoadScene("NextScene", [](eng::Scene&) {});
    engine.RunFrames(1);
    ASSERT_NE(eng::FindObjectOfType<ForceLandscape>(), nullptr) << "kept across scenes";

    Screen::SetOrientation(ScreenOrientation::Portrait);  // the system forced a portrait screen
    // Both the orientation and a flag are spoiled, so restoring one of them would not be enough.
    Screen::autorotateToPortrait = true;
    eng::Engine::BroadcastApplicationFocus(false);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait) << "losing focus does nothing";
    eng::Engine::BroadcastApplicationFocus(true);
    ExpectLandscape(true, true, ScreenOrientation::AutoRotation);
}

TEST_F(ForceLandscapeTest, WithoutReassertFocusLeavesTheScreenAlone) {
    Spawn<ForceLandscape>([](ForceLandscape& f) { f.reassertOnFocus = false; });
    engine.RunFrames(1);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    // The same broadcast restores landscape in the test above; here the switch alone makes the
    // difference.
    eng::Engine::BroadcastApplicationFocus(true);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
}

}  // namespace
