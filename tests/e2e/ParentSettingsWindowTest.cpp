// The parent settings in the real window: the "Rester dans les chaînes choisies" switch is shown,
// read by OCR, on by default (its check drawn), and a tap turns it off, draws it off and stores it.
#include <gtest/gtest.h>

#include "AppWindow.h"
#include "platform/prefs/Prefs.h"

using namespace std::chrono_literals;
using e2e::Point;

namespace {

// In the 1280x720 window: in parent mode the settings button at the top right, the switch's box in
// the kiosk block.
constexpr Point SETTINGS{1176, 43};
constexpr Point STAY_BOX{237, 404};

// The check's leaf green, as opposed to the box's pale grey.
bool IsLeafGreen(eng::Rgba8 pixel) { return pixel.g > pixel.r + 50 && pixel.g > pixel.b + 40; }

int StoredStay(const std::filesystem::path& data) {
    auto prefs = plat::Prefs::OpenFile(data / plat::Prefs::FILE_NAME);
    return prefs ? prefs->GetInt("UserPref.StayInChannels", -1) : -2;
}

// The app on the main screen, with the way to its settings.
class ParentSettingsWindowTest : public e2e::MainAppWindowTest {
protected:
    // Through the PIN door into parent mode, then the settings button, which takes the place of the
    // parent entry.
    void OpenSettings() {
        ASSERT_TRUE(app.EnterParentMode()) << "no parent mode; see " << app.Keep(shot) << "\n" << app.Log();
        app.Click(SETTINGS);
        ASSERT_TRUE(app.ShowsAll({"Réglages parents"}))
            << "the settings did not show; see " << app.Keep(shot) << "\n"
            << app.Log();
    }

    std::string shot = "parent-settings-stay-on.png";
};

}  // namespace

TEST_F(ParentSettingsWindowTest, TheStayInChannelsSwitchIsShownOnAndATapTurnsItOff) {
    OpenSettings();
    EXPECT_TRUE(app.ShowsAll({"Rester dans les", "choisies"})) << app.ReadScreen();
    app.Keep(shot);
    EXPECT_TRUE(IsLeafGreen(app.Screen().GetPixel(STAY_BOX.x, STAY_BOX.y))) << "the switch is not drawn on";

    app.Click(STAY_BOX);
    ASSERT_TRUE(app.WaitForLog("chaînes choisies = 0", 10s)) << app.Log();
    EXPECT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D& screen) { return !IsLeafGreen(screen.GetPixel(STAY_BOX.x, STAY_BOX.y)); },
        5s))
        << "the switch is still drawn on";
    app.Keep("parent-settings-stay-off.png");
    EXPECT_EQ(StoredStay(app.Data()), 0);
}

// "Jour par jour…" opens the seven days with the same allowance each (1 h 30 by default); turning
// "Même durée tous les jours" off is drawn and stored.
TEST_F(ParentSettingsWindowTest, TheAllowanceDayByDayShowsEachDayAndItsSwitch) {
    constexpr Point WEEKDAYS_BUTTON{985, 368};
    constexpr Point SAME_SWITCH_TRACK{250, 287}, SAME_SWITCH{270, 287};
    OpenSettings();
    ASSERT_TRUE(app.ClickUntil(
        WEEKDAYS_BUTTON, [&] { return app.ShowsAll({"tous les jours"}, 1s); }, 20s))
        << "the days did not show; see " << app.Keep("parent-settings-weekdays.png");
    EXPECT_TRUE(app.ShowsAll({"Lun", "Mer", "Sam", "Dim", "minutes", "90"})) << app.ReadScreen();
    app.Keep("parent-settings-weekdays.png");
    EXPECT_TRUE(IsLeafGreen(app.Screen().GetPixel(SAME_SWITCH_TRACK.x, SAME_SWITCH_TRACK.y)))
        << "the switch is not drawn on";

    app.Click(SAME_SWITCH);
    EXPECT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D& screen) {
            return !IsLeafGreen(screen.GetPixel(SAME_SWITCH_TRACK.x, SAME_SWITCH_TRACK.y));
        },
        5s))
        << "the switch is still drawn on";
    app.Keep("parent-settings-weekdays-off.png");
    auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("ScreenTime.SameEveryDay", -1), 0);
}
