// The parent settings in the real window: the "Rester dans les chaînes choisies" switch is shown,
// read by OCR, on by default (its check drawn), and a tap turns it off, draws it off and stores it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "XvfbDisplay.h"
#include "engine/render/Texture2D.h"
#include "platform/image/ImageCodec.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using e2e::ReadFile;

namespace {

// In the 1280x720 window: the quiet parent entry, and in parent mode the settings button, at the top
// right; "Plus tard" on the prompt to choose one's own code; the switch's box in the kiosk block.
constexpr int PARENT_ENTRY_X = 1197, PARENT_ENTRY_Y = 43;
constexpr int SETTINGS_X = 1176, SETTINGS_Y = 43;
constexpr int LATER_X = 766, LATER_Y = 436;
constexpr int STAY_BOX_X = 237, STAY_BOX_Y = 404;

bool TesseractInstalled() { return !e2e::OutputOf({"which", "tesseract"}).empty(); }

// The check's leaf green, as opposed to the box's pale grey.
bool IsLeafGreen(eng::Rgba8 pixel) { return pixel.g > pixel.r + 50 && pixel.g > pixel.b + 40; }

// The French text tesseract reads in the PNG.
std::string Ocr(const std::filesystem::path& png) {
    return e2e::OutputOf({"tesseract", png.string(), "-", "-l", "fra"});
}

bool SavePng(const eng::Texture2D& image, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (!plat::ImageCodec::EncodePng(image, bytes)) return false;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return true;
}

// Where the screenshots stay for a person to look at.
std::filesystem::path ShotFolder() {
    auto folder = std::filesystem::path(TAVOLIN_BINARY_DIR) / "e2e-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

int StoredStay(const std::filesystem::path& data) {
    auto prefs = plat::Prefs::OpenFile(data / plat::Prefs::FILE_NAME);
    return prefs ? prefs->GetInt("UserPref.StayInChannels", -1) : -2;
}

// The app on the main screen in its own Xvfb, with helpers to read the window and reach the settings.
class ParentSettingsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::XvfbInstalled() || !TesseractInstalled())
            GTEST_SKIP() << "Xvfb or tesseract is not installed";
        ASSERT_TRUE(display.ready());
        std::filesystem::create_directories(data);
        app = std::make_unique<e2e::ChildProcess>(
            std::vector<std::string>{e2e::TavolinBinary(), "--scene", "MainApp", "--data-dir", data.string()},
            display.Environment(), log.string());
        ASSERT_TRUE(app->started());
        window = display.WaitForWindow("Tavolin", 20s);
        ASSERT_FALSE(window.empty()) << ReadFile(log);
    }
    void TearDown() override {
        if (!app) return;
        app->Signal(SIGTERM);
        EXPECT_EQ(app->WaitForExit(30s), 0) << ReadFile(log);
    }

    // Whether the window, saved as `shot`, shows all of `words` at once within `timeout` (a screen
    // that is still coming up may show its title before the rest).
    bool ShowsAll(const std::vector<std::string>& words, std::chrono::milliseconds timeout = 20s) {
        return e2e::WaitUntil(
            [&] {
                if (!display.Capture(window, image) || !SavePng(image, shot)) return false;
                const std::string text = Ocr(shot);
                return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
                    return text.find(word) != std::string::npos;
                });
            },
            timeout);
    }
    bool Shows(const std::string& words, std::chrono::milliseconds timeout = 20s) {
        return ShowsAll({words}, timeout);
    }
    // A veil darkens the screen under the PIN door, the prompt and the settings.
    bool Veiled() {
        if (!display.Capture(window, image)) return false;
        const eng::Rgba8 corner = image.GetPixel(20, 700);
        return corner.r < 180 && corner.g < 180 && corner.b < 180;
    }

    // Through the PIN door with the built-in code, past the prompt to choose one's own, then the
    // settings button, which takes the place of the parent entry.
    void OpenSettings() {
        ASSERT_TRUE(Shows("Apprendre", 60s)) << "no channel list; see " << shot;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                display.Click(window, PARENT_ENTRY_X, PARENT_ENTRY_Y);
                return e2e::WaitUntil([&] { return Veiled(); }, 10s);
            },
            60s))
            << "no PIN door";
        ASSERT_TRUE(Shows("Espace parents")) << "no PIN door; see " << shot;
        for (auto [x, y] : {std::pair{639, 347}, {639, 448}, {538, 448}, {639, 549}})
            display.Click(window, x, y);
        ASSERT_TRUE(Shows("Plus tard")) << "no prompt for an own code; see " << shot;
        display.Click(window, LATER_X, LATER_Y);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !Veiled(); }, 20s)) << "the prompt stayed";
        display.Click(window, SETTINGS_X, SETTINGS_Y);
        ASSERT_TRUE(Shows("Réglages parents")) << "the settings did not show; see " << shot << "\n"
                                               << ReadFile(log);
    }

    e2e::XvfbDisplay display;
    testing_support::TempDir folder;
    const std::filesystem::path data = folder / "data", log = folder / "stderr.txt";
    std::unique_ptr<e2e::ChildProcess> app;
    std::string window;
    std::filesystem::path shot = ShotFolder() / "parent-settings-stay-on.png";
    eng::Texture2D image;
};

}  // namespace

TEST_F(ParentSettingsWindowTest, TheStayInChannelsSwitchIsShownOnAndATapTurnsItOff) {
    OpenSettings();
    EXPECT_TRUE(ShowsAll({"Rester dans les", "choisies"})) << Ocr(shot);
    EXPECT_TRUE(IsLeafGreen(image.GetPixel(STAY_BOX_X, STAY_BOX_Y))) << "the switch is not drawn on";

    display.Click(window, STAY_BOX_X, STAY_BOX_Y);
    ASSERT_TRUE(
        e2e::WaitUntil([&] { return ReadFile(log).find("chaînes choisies = 0") != std::string::npos; }, 10s))
        << ReadFile(log);
    const auto offShot = ShotFolder() / "parent-settings-stay-off.png";
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return display.Capture(window, image) && !IsLeafGreen(image.GetPixel(STAY_BOX_X, STAY_BOX_Y));
        },
        5s))
        << "the switch is still drawn on";
    SavePng(image, offShot);
    EXPECT_EQ(StoredStay(data), 0);
}

// "Jour par jour…" opens the seven days with the same allowance each (1 h 30 by default); turning
// "Même durée tous les jours" off is drawn and stored.
TEST_F(ParentSettingsWindowTest, TheAllowanceDayByDayShowsEachDayAndItsSwitch) {
    constexpr int WEEKDAYS_BUTTON_X = 985, WEEKDAYS_BUTTON_Y = 368;
    constexpr int SAME_SWITCH_X = 270, SAME_SWITCH_Y = 287;
    OpenSettings();
    shot = ShotFolder() / "parent-settings-weekdays.png";
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            display.Click(window, WEEKDAYS_BUTTON_X, WEEKDAYS_BUTTON_Y);
            return Shows("tous les jours");
        },
        20s))
        << "the days did not show; see " << shot;
    EXPECT_TRUE(ShowsAll({"Lun", "Mer", "Sam", "Dim", "minutes", "90"})) << Ocr(shot);
    EXPECT_TRUE(IsLeafGreen(image.GetPixel(SAME_SWITCH_X - 20, SAME_SWITCH_Y)))
        << "the switch is not drawn on";

    display.Click(window, SAME_SWITCH_X, SAME_SWITCH_Y);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return display.Capture(window, image) &&
                   !IsLeafGreen(image.GetPixel(SAME_SWITCH_X - 20, SAME_SWITCH_Y));
        },
        5s))
        << "the switch is still drawn on";
    SavePng(image, ShotFolder() / "parent-settings-weekdays-off.png");
    auto prefs = plat::Prefs::OpenFile(data / plat::Prefs::FILE_NAME);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("ScreenTime.SameEveryDay", -1), 0);
}
