// The parent's forms in a real window: the real tavolin binary on its own Xvfb display, driven with
// xdotool, read back from screenshots (pixels and OCR). Typed text shows in the channel form's field
// in place of its hint, an existing channel's form opens with its name shown, and the screen-time
// fields and the remaining time read what the parent set. Screenshots go to the build tree.
#include <gtest/gtest.h>

#include <tuple>

#include "AppWindow.h"
#include "ScreenPlaces.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

// The field's text colour, darker than its hint's and than the field.
bool TextInk(eng::Rgba8 p) { return p.r + p.g + p.b < 3 * 95; }
bool Ink(eng::Rgba8 p) { return p.r + p.g + p.b < 3 * 190; }
// The selection's blue over a field.
bool Selected(eng::Rgba8 p) { return p.b > p.r + 25; }

using TavolinFormsWindowTest = e2e::MainAppWindowTest;

TEST_F(TavolinFormsWindowTest, TextTypedInTheChannelFormShowsAndAnExistingChannelOpensFilledIn) {
    ASSERT_TRUE(app.EnterParentMode()) << app.Log();
    ASSERT_TRUE(app.ClickUntilShown(ADD_TILE, [&](const eng::Texture2D&) { return app.FormShown(); }))
        << app.Log();
    EXPECT_EQ(e2e::CountPixels(app.Screen(), FORM_NAME, TextInk), 0) << "only the hint before typing";
    EXPECT_NE(app.ReadLine(FORM_NAME).find("Comptines"), std::string::npos) << app.ReadLine(FORM_NAME);
    app.Keep("window_form_new.png");

    // Focused, the empty field draws its caret (it blinks: looked for until it shows).
    ASSERT_TRUE(app.ClickUntilShown(FORM_NAME_FIELD, [&](const eng::Texture2D& shot) {
        return e2e::CountPixels(shot, FORM_NAME, TextInk) > 40;
    })) << "the caret shows";
    app.Type(FORM_NAME_FIELD, "Ferme des lapins");
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D& shot) {
        return e2e::CountPixels(shot, FORM_NAME, TextInk) > 200 &&
               app.ReadLine(FORM_NAME).find("Ferme des lapins") != std::string::npos;
    })) << app.ReadLine(FORM_NAME);
    EXPECT_EQ(app.ReadLine(FORM_NAME).find("Comptines"), std::string::npos) << "the hint is gone";
    app.Keep("window_form_typed.png");

    // Quit without saving; the first bundled channel's form shows its name.
    app.Click(FORM_CANCEL);
    ASSERT_TRUE(app.ClickUntilShown(FIRST_EDIT, [&](const eng::Texture2D&) { return app.FormShown(); }));
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) {
        return app.ReadLine(FORM_NAME).find("Alphablocks") != std::string::npos;
    })) << app.ReadLine(FORM_NAME);
    EXPECT_GT(e2e::CountPixels(app.Screen(), FORM_NAME, TextInk), 200);
    app.Keep("window_form_edit.png");
}

TEST_F(TavolinFormsWindowTest, TheScreenTimeFieldsAndTheRemainingTimeShowWhatTheParentSet) {
    ASSERT_TRUE(app.EnterParentMode()) << app.Log();
    ASSERT_TRUE(app.ClickUntilShown(SETTINGS, [&](const eng::Texture2D&) {
        return app.ReadLine(SCREEN_TIME_TITLE).find("Temps") != std::string::npos;
    })) << app.Log();
    EXPECT_GT(e2e::CountPixels(app.Screen(), REMAINING, Ink), 100) << "the remaining time shows";
    app.Keep("window_settings.png");

    // A click focuses a field and selects its text, drawn behind it; what is typed then replaces it.
    for (auto [field, text, value] :
         {std::tuple{HOURS_FIELD, HOURS_TEXT, "2"}, std::tuple{MINUTES_FIELD, MINUTES_TEXT, "45"}}) {
        ASSERT_TRUE(app.ClickUntilShown(field, [&](const eng::Texture2D& shot) {
            return e2e::CountPixels(shot, text, Selected) > 200;
        })) << "the selection shows";
        app.Type(field, value);
        app.PointerAt(field, {"key", "Return"});
    }
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) {
        return app.ReadLine(HOURS_TEXT).find("02") != std::string::npos &&
               app.ReadLine(MINUTES_TEXT).find("45") != std::string::npos;
    })) << app.ReadLine(HOURS_TEXT)
        << " / " << app.ReadLine(MINUTES_TEXT);
    app.Keep("window_settings_typed.png");
    // The new allowance counts from the next refill.
    app.Click(RESET_TODAY);
    EXPECT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) {
        const std::string remaining = app.ReadLine(REMAINING);
        return remaining.find("02") != std::string::npos && remaining.find(':') != std::string::npos &&
               remaining.find("45") != std::string::npos;
    })) << app.ReadLine(REMAINING);
}

// The settings' new code field, a PIN field like the door's: each typed digit is drawn as a dot in
// place of the hint, and no digit is ever shown.
TEST_F(TavolinFormsWindowTest, TheNewCodeFieldDrawsADotForEachDigitAndNeverTheDigits) {
    ASSERT_TRUE(app.EnterParentMode()) << app.Log();
    ASSERT_TRUE(app.ClickUntilShown(SETTINGS, [&](const eng::Texture2D&) {
        return app.ReadLine(NEW_PIN_FIELD).find("Nouveau code") != std::string::npos;
    })) << app.Log();
    EXPECT_EQ(e2e::CountPixels(app.Screen(), NEW_PIN_FIELD, TextInk), 0) << "only the hint before typing";
    const Point field{NEW_PIN_FIELD.x + NEW_PIN_FIELD.width / 2, NEW_PIN_FIELD.y + NEW_PIN_FIELD.height / 2};
    app.Click(field);
    app.Type(field, "2468");
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D& screen) {
        return e2e::CountPixels(screen, NEW_PIN_FIELD, TextInk) > 100;
    })) << "no dots drawn";
    const std::string read = app.ReadLine(NEW_PIN_FIELD);
    EXPECT_EQ(read.find("Nouveau"), std::string::npos) << "the hint is gone: " << read;
    EXPECT_EQ(read.find_first_of("2468"), std::string::npos) << "no digit shows: " << read;
    app.Keep("window_settings_new_pin.png");
}

}  // namespace
