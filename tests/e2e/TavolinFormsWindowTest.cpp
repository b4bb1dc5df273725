// The parent's forms in a real window: the real tavolin binary on its own Xvfb display, driven with
// xdotool, read back from screenshots (pixels and OCR). Typed text shows in the channel form's field
// in place of its hint, an existing channel's form opens with its name shown, and the screen-time
// fields and the remaining time read what the parent set. Screenshots go to the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "ScreenReading.h"
#include "WindowCapture.h"
#include "XvfbDisplay.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using e2e::ReadFile;
using e2e::ScreenRect;

namespace {

// Places in the 1280x720 window, from its top-left corner.
struct Point {
    int x;
    int y;
};
constexpr Point PARENT_ENTRY{1196, 43};
constexpr Point ADD_TILE{420, 165};
constexpr ScreenRect ADD_TILE_TEXT{290, 140, 300, 48};
constexpr Point FIRST_EDIT{920, 320};
constexpr Point SETTINGS{1176, 43};
constexpr Point FORM_QUIT{260, 593};
constexpr ScreenRect NAME_FIELD{166, 188, 428, 36};
constexpr Point NAME_FIELD_CLICK{380, 205};
constexpr Point HOURS_FIELD{722, 212};
constexpr Point MINUTES_FIELD{856, 212};
constexpr Point RESET{916, 270};
constexpr ScreenRect HOURS_TEXT{684, 192, 76, 40};
constexpr ScreenRect MINUTES_TEXT{818, 192, 76, 40};
constexpr ScreenRect REMAINING{690, 335, 220, 70};

// The field's text colour, darker than its hint's and than the field.
bool TextInk(eng::Rgba8 p) { return p.r + p.g + p.b < 3 * 95; }
bool Ink(eng::Rgba8 p) { return p.r + p.g + p.b < 3 * 190; }
// The selection's blue over a field.
bool Selected(eng::Rgba8 p) { return p.b > p.r + 25; }

class TavolinFormsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2e::XvfbInstalled() || !e2e::OcrInstalled())
            GTEST_SKIP() << "Xvfb, xwd or tesseract is not installed";
        ASSERT_TRUE(display.ready()) << "Xvfb did not start";
        app = std::make_unique<e2e::ChildProcess>(
            std::vector<std::string>{e2e::TavolinBinary(), "--scene", "MainApp", "--data-dir", data.string()},
            display.Environment(), log.string());
        ASSERT_TRUE(app->started());
        window = display.WaitForWindow("Tavolin", 20s);
        ASSERT_FALSE(window.empty()) << ReadFile(log);
    }

    void TearDown() override {
        if (!app) return;
        // What the screen last showed, for a look when a step failed.
        if (HasFailure()) Save("window_forms_failed.png");
        app->Signal(SIGTERM);
        EXPECT_EQ(app->WaitForExit(30s), 0) << ReadFile(log);
    }

    void Click(Point at) const { display.Click(window, at.x, at.y); }
    // Clicks until the screen shows what `shown` looks for, or the deadline passes; clicks sent
    // before the app is ready for them are lost.
    bool ClickUntil(Point at, const std::function<bool(const eng::Texture2D&)>& shown) {
        return e2e::WaitUntil(
            [&] {
                Click(at);
                return e2e::WaitUntil(
                    [&] { return e2e::CaptureWindow(display, window, screen) && shown(screen); }, 1s);
            },
            30s);
    }
    bool ShowsUntil(const std::function<bool(const eng::Texture2D&)>& shown) {
        return e2e::WaitUntil([&] { return e2e::CaptureWindow(display, window, screen) && shown(screen); },
                              20s);
    }
    std::string Read(ScreenRect area) { return e2e::ReadLine(screen, area, folder.Path()); }
    void Save(const std::string& name) const {
        e2e::SavePng(screen, std::filesystem::path(TAVOLIN_BINARY_DIR) / name);
    }
    // Through the PIN door with the default PIN, until the add tile shows.
    bool EnterParentMode() {
        if (!ClickUntil(PARENT_ENTRY, [&](const eng::Texture2D&) {
                return Read({430, 58, 420, 46}).find("parents") != std::string::npos;
            }))
            return false;
        for (Point key : {Point{640, 347}, Point{640, 448}, Point{538, 448}, Point{640, 550}}) Click(key);
        // The first entry with the default PIN offers to choose one: later.
        auto offersPin = [&](const eng::Texture2D&) {
            return Read({340, 245, 600, 50}).find("Choisis") != std::string::npos;
        };
        if (ShowsUntil(offersPin) &&
            !ClickUntil({766, 436}, [&](const eng::Texture2D& shot) { return !offersPin(shot); }))
            return false;
        return ShowsUntil(
            [&](const eng::Texture2D&) { return Read(ADD_TILE_TEXT).find("Ajouter") != std::string::npos; });
    }
    // The form is up when its name field's caption reads.
    bool FormShown() { return Read({160, 160, 300, 26}).find("Nom de la cha") != std::string::npos; }

    testing_support::TempDir folder;
    std::filesystem::path data = folder / "data";
    std::filesystem::path log = folder / "stderr.txt";
    e2e::XvfbDisplay display;
    std::unique_ptr<e2e::ChildProcess> app;
    std::string window;
    eng::Texture2D screen;
};

TEST_F(TavolinFormsWindowTest, TextTypedInTheChannelFormShowsAndAnExistingChannelOpensFilledIn) {
    ASSERT_TRUE(EnterParentMode()) << ReadFile(log);
    ASSERT_TRUE(ClickUntil(ADD_TILE, [&](const eng::Texture2D&) { return FormShown(); })) << ReadFile(log);
    EXPECT_EQ(e2e::CountPixels(screen, NAME_FIELD, TextInk), 0) << "only the hint before typing";
    EXPECT_NE(Read(NAME_FIELD).find("Comptines"), std::string::npos) << Read(NAME_FIELD);
    Save("window_form_new.png");

    // Focused, the empty field draws its caret (it blinks: looked for until it shows).
    ASSERT_TRUE(ClickUntil(NAME_FIELD_CLICK, [&](const eng::Texture2D& shot) {
        return e2e::CountPixels(shot, NAME_FIELD, TextInk) > 40;
    })) << "the caret shows";
    display.PointerAt(window, NAME_FIELD_CLICK.x, NAME_FIELD_CLICK.y,
                      {"type", "--delay", "30", "Ferme des lapins"});
    ASSERT_TRUE(ShowsUntil([&](const eng::Texture2D& shot) {
        return e2e::CountPixels(shot, NAME_FIELD, TextInk) > 200 &&
               Read(NAME_FIELD).find("Ferme des lapins") != std::string::npos;
    })) << Read(NAME_FIELD);
    EXPECT_EQ(Read(NAME_FIELD).find("Comptines"), std::string::npos) << "the hint is gone";
    Save("window_form_typed.png");

    // Quit without saving; the first bundled channel's form shows its name.
    Click(FORM_QUIT);
    ASSERT_TRUE(ClickUntil(FIRST_EDIT, [&](const eng::Texture2D&) { return FormShown(); }));
    ASSERT_TRUE(ShowsUntil([&](const eng::Texture2D&) {
        return Read(NAME_FIELD).find("Alphablocks") != std::string::npos;
    })) << Read(NAME_FIELD);
    EXPECT_GT(e2e::CountPixels(screen, NAME_FIELD, TextInk), 200);
    Save("window_form_edit.png");
}

TEST_F(TavolinFormsWindowTest, TheScreenTimeFieldsAndTheRemainingTimeShowWhatTheParentSet) {
    ASSERT_TRUE(EnterParentMode()) << ReadFile(log);
    ASSERT_TRUE(ClickUntil(SETTINGS, [&](const eng::Texture2D&) {
        return Read({680, 150, 300, 30}).find("Temps") != std::string::npos;
    })) << ReadFile(log);
    EXPECT_GT(e2e::CountPixels(screen, REMAINING, Ink), 100) << "the remaining time shows";
    Save("window_settings.png");

    // A click focuses a field and selects its text, drawn behind it; what is typed then replaces it.
    for (auto [field, text, value] :
         {std::tuple{HOURS_FIELD, HOURS_TEXT, "2"}, std::tuple{MINUTES_FIELD, MINUTES_TEXT, "45"}}) {
        ASSERT_TRUE(ClickUntil(field, [&](const eng::Texture2D& shot) {
            return e2e::CountPixels(shot, text, Selected) > 200;
        })) << "the selection shows";
        display.PointerAt(window, field.x, field.y, {"type", "--delay", "30", value});
        display.PointerAt(window, field.x, field.y, {"key", "Return"});
    }
    ASSERT_TRUE(ShowsUntil([&](const eng::Texture2D&) {
        return Read(HOURS_TEXT).find("02") != std::string::npos &&
               Read(MINUTES_TEXT).find("45") != std::string::npos;
    })) << Read(HOURS_TEXT)
        << " / " << Read(MINUTES_TEXT);
    Save("window_settings_typed.png");
    // The new allowance counts from the next refill.
    Click(RESET);
    EXPECT_TRUE(ShowsUntil([&](const eng::Texture2D&) {
        const std::string remaining = Read(REMAINING);
        return remaining.find("02") != std::string::npos && remaining.find(':') != std::string::npos &&
               remaining.find("45") != std::string::npos;
    })) << Read(REMAINING);
}

}  // namespace
