// The parent settings in the real window: the "Rester dans les chaînes choisies" switch is shown,
// read by OCR, on by default (its check drawn), and a tap turns it off, draws it off and stores it; the
// allowance day by day; the bedtime hours' card, a typed time or number that is none refused with its hint
// on screen, and the night screen stepping aside for a parent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "platform/prefs/Prefs.h"

using namespace std::chrono_literals;
using e2e::Point;

namespace {

using namespace e2e::places;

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

// Opens the bedtime card from the parent settings.
bool OpenBedtimeCard(e2e::AppWindow& app) {
    return app.ClickUntil(
        BEDTIME_BUTTON,
        [&] {
            return app.ShowsAll({"Heures de coucher", "Écran de nuit"}, 1s);
        },
        20s);
}

bool BedtimeSwitchDrawnOn(const eng::Texture2D& screen) {
    return IsLeafGreen(e2e::PixelAt(screen, BEDTIME_SWITCH_TRACK));
}

// The app starts within the bedtime hours: from an hour ago to an hour from now on the machine's clock.
class BedtimeWindowTest : public e2e::StoredPrefsWindowTest {
protected:
    void StorePrefs(plat::Prefs& prefs) override { e2e::StoreBedtimeAroundNow(prefs); }
};

bool Near(eng::Rgba8 pixel, int r, int g, int b) {
    constexpr int TOLERANCE = 12;
    return std::abs(pixel.r - r) <= TOLERANCE && std::abs(pixel.g - g) <= TOLERANCE &&
           std::abs(pixel.b - b) <= TOLERANCE;
}

}  // namespace

TEST_F(ParentSettingsWindowTest, TheStayInChannelsSwitchIsShownOnAndATapTurnsItOff) {
    OpenSettings();
    EXPECT_TRUE(app.ShowsAll({"Rester dans les", "choisies"})) << app.ReadScreen();
    app.Keep(shot);
    EXPECT_TRUE(IsLeafGreen(e2e::PixelAt(app.Screen(), STAY_BOX))) << "the switch is not drawn on";

    app.Click(STAY_BOX);
    ASSERT_TRUE(app.WaitForLog("chaînes choisies = 0", 10s)) << app.Log();
    EXPECT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D& screen) { return !IsLeafGreen(e2e::PixelAt(screen, STAY_BOX)); }, 5s))
        << "the switch is still drawn on";
    app.Keep("parent-settings-stay-off.png");
    EXPECT_EQ(StoredStay(app.Data()), 0);
}

// "Jour par jour…" opens the seven days with the same allowance each (1 h 30 by default); turning
// "Même durée tous les jours" off is drawn and stored.
TEST_F(ParentSettingsWindowTest, TheAllowanceDayByDayShowsEachDayAndItsSwitch) {
    OpenSettings();
    ASSERT_TRUE(app.ClickUntil(
        WEEKDAYS_BUTTON, [&] { return app.ShowsAll({"tous les jours"}, 1s); }, 20s))
        << "the days did not show; see " << app.Keep("parent-settings-weekdays.png");
    EXPECT_TRUE(app.ShowsAll({"Lun", "Mer", "Sam", "Dim", "minutes", "90"})) << app.ReadScreen();
    app.Keep("parent-settings-weekdays.png");
    EXPECT_TRUE(IsLeafGreen(e2e::PixelAt(app.Screen(), SAME_SWITCH_TRACK))) << "the switch is not drawn on";

    app.Click(SAME_SWITCH);
    EXPECT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D& screen) { return !IsLeafGreen(e2e::PixelAt(screen, SAME_SWITCH_TRACK)); },
        5s))
        << "the switch is still drawn on";
    app.Keep("parent-settings-weekdays-off.png");
    auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("ScreenTime.SameEveryDay", -1), 0);
}

// "Heures de coucher…" opens the default hours, off; a tap on the card's switch turns them on, drawn and
// stored.
TEST_F(ParentSettingsWindowTest, TheBedtimeCardShowsTheHoursAndItsSwitch) {
    OpenSettings();
    ASSERT_TRUE(OpenBedtimeCard(app))
        << "the bedtime card did not show; see " << app.Keep("parent-settings-bedtime.png");
    EXPECT_TRUE(app.ShowsAll({"20:00", "07:00", "ces heures"})) << app.ReadScreen();
    app.Keep("parent-settings-bedtime.png");
    EXPECT_FALSE(BedtimeSwitchDrawnOn(app.Screen())) << "the switch is drawn on";

    app.Click(BEDTIME_SWITCH);
    EXPECT_TRUE(app.WaitForScreen(BedtimeSwitchDrawnOn, 5s)) << "the switch is not drawn on";
    app.Keep("parent-settings-bedtime-on.png");
    auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("Bedtime.Enabled", -1), 1);
}

// "-0" is no time and no number: typed in the allowance's hours and in the bedtime's "De", each is refused,
// the field shows its stored value again and a short hint says why, on screen.
TEST_F(ParentSettingsWindowTest, WhatIsNoTimeIsRefusedWithAHintOnScreen) {
    // A click focuses a field and selects its text, drawn in blue behind it; what is typed then replaces it
    // ("-0" as keys: xdotool would read it as an option of its own).
    const auto focus = [&](Point field, e2e::ScreenRect text) {
        return app.ClickUntilShown(field, [&](const eng::Texture2D& shot) {
            return e2e::CountPixels(shot, text, [](eng::Rgba8 p) { return p.b > p.r + 25; }) > 200;
        });
    };
    OpenSettings();
    ASSERT_TRUE(focus(HOURS_FIELD, HOURS_TEXT)) << "the hours field did not take the focus";
    app.PointerAt(HOURS_FIELD, {"key", "minus", "0", "Return"});
    EXPECT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D&) {
            return app.ReadLine(HOURS_HINT).find("chiffres seulement") != std::string::npos;
        },
        10s))
        << app.ReadLine(HOURS_HINT) << "; see " << app.Keep("parent-settings-hours-refused.png");
    EXPECT_NE(app.ReadLine(HOURS_TEXT).find("01"), std::string::npos) << app.ReadLine(HOURS_TEXT);
    app.Keep("parent-settings-hours-refused.png");

    ASSERT_TRUE(OpenBedtimeCard(app))
        << "the bedtime card did not show; see " << app.Keep("parent-settings-bedtime-refused.png");
    ASSERT_TRUE(focus(BEDTIME_FROM_FIELD, BEDTIME_FROM_TEXT)) << "the bedtime field did not take the focus";
    app.PointerAt(BEDTIME_FROM_FIELD, {"key", "minus", "0", "Return"});
    EXPECT_TRUE(app.WaitForScreen(
        [&](const eng::Texture2D&) {
            return app.ReadLine(BEDTIME_FROM_HINT).find("non valable") != std::string::npos;
        },
        10s))
        << app.ReadLine(BEDTIME_FROM_HINT) << "; see " << app.Keep("parent-settings-bedtime-refused.png");
    EXPECT_NE(app.ReadLine(BEDTIME_FROM_TEXT).find("20:00"), std::string::npos)
        << app.ReadLine(BEDTIME_FROM_TEXT);
    app.Keep("parent-settings-bedtime-refused.png");
    auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
    ASSERT_TRUE(prefs);
    EXPECT_FALSE(prefs->HasKey("Bedtime.From"));
    EXPECT_FALSE(prefs->HasKey("ScreenTime.Hours"));
}

// At bedtime the night screen shows its words in the night blue under the sleeping moon. A parent who
// passes the PIN door sees the list with the parent bar (the night screen steps aside), and the night
// comes back when parent mode ends; turning the hours off in the settings takes it away.
TEST_F(BedtimeWindowTest, TheNightScreenStepsAsideForAParentWhoTurnsTheHoursOff) {
    ASSERT_TRUE(app.ShowsAll({"heure de dormir"}, 60s))
        << "no night screen; see " << app.Keep("bedtime-night.png") << "\n"
        << app.ReadScreen();
    app.Keep("bedtime-night.png");
    const eng::Texture2D& screen = app.Screen();
    EXPECT_TRUE(Near(e2e::PixelAt(screen, BACKGROUND_LEFT), 59, 69, 115) &&
                Near(e2e::PixelAt(screen, BACKGROUND_LOW), 59, 69, 115))
        << "not the night blue";
    EXPECT_TRUE(Near(e2e::PixelAt(screen, MOON), 255, 222, 115)) << "no moon";
    EXPECT_TRUE(app.WaitForLog("[Bedtime] Écran de nuit affiché.", 10s)) << app.Log();

    ASSERT_TRUE(app.PassPinDoor()) << "no PIN door from the night screen; see "
                                   << app.Keep("bedtime-door.png");
    ASSERT_TRUE(app.ShowsAll({"Ajouter une cha"}))
        << "the list did not show in parent mode; see " << app.Keep("bedtime-parent.png") << "\n"
        << app.ReadScreen();
    EXPECT_NE(app.ReadLine(PARENT_BAR).find("Quitter le mode parent"), std::string::npos)
        << app.ReadLine(PARENT_BAR);
    app.Keep("bedtime-parent.png");
    ASSERT_TRUE(app.ClickUntil(
        LEAVE_PARENT_MODE, [&] { return app.ShowsAll({"heure de dormir"}, 1s); }, 20s))
        << "the night did not come back; see " << app.Keep("bedtime-back.png");

    ASSERT_TRUE(app.PassPinDoor()) << "no PIN door the second time; see " << app.Keep("bedtime-door.png");
    ASSERT_TRUE(app.ClickUntil(
        SETTINGS, [&] { return app.ShowsAll({"Réglages parents"}, 1s); }, 30s))
        << "no settings during the night; see " << app.Keep("bedtime-settings.png");
    ASSERT_TRUE(OpenBedtimeCard(app))
        << "the bedtime card did not show; see " << app.Keep("bedtime-card.png");
    EXPECT_TRUE(BedtimeSwitchDrawnOn(app.Screen())) << "the switch is not drawn on";
    app.Click(BEDTIME_SWITCH);
    EXPECT_TRUE(app.WaitForLog("[Bedtime] Écran de nuit retiré.", 10s)) << app.Log();
    auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("Bedtime.Enabled", -1), 0);
}
