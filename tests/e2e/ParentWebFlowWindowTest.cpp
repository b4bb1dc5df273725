// The parent's web flow in a real window with the real browser, offline (a local page for the one
// channel, every other host sent nowhere): after the form, the web picker, the masks editor and a save,
// the child's page opens and "✕ Mes chaînes" closes it; and an address typed in the picker is drawn.
#include <gtest/gtest.h>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "support/servers/NginxServer.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

// The channel's page: one flat colour, easy to tell from the app's own.
constexpr eng::Rgba8 PAGE_GREEN{60, 179, 113, 255};
constexpr const char* PAGE = "<!doctype html><title>Prairie</title><body style='background:#3cb371'>";

bool Near(eng::Rgba8 pixel, eng::Rgba8 colour, int tolerance = 24) {
    return std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
           std::abs(pixel.b - colour.b) <= tolerance;
}
bool Ink(eng::Rgba8 p) { return p.r + p.g + p.b < 3 * 110; }
// The switches' leaf green track, unlike the page's green (bluer) and the knob's white.
bool SwitchOn(const eng::Texture2D& screen) {
    return Near(e2e::PixelAt(screen, MASKS_TOP_SWITCH_TRACK_END), {102, 184, 115, 255}, 12);
}

class ParentWebFlowWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsBrowser() const override { return true; }
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        site.WriteFile("prairie.html", PAGE);
        const auto assets = app.Folder() / "assets";
        e2e::WriteOneChannelAssets(assets, "Prairie", site.Url("prairie.html"));
        ASSERT_TRUE(app.Start({"--scene", "MainApp", "--assets", assets.string(), "--browser",
                               e2e::OfflineBrowser(app.Folder()).string()}))
            << app.Log();
        ASSERT_TRUE(app.EnterParentMode()) << app.Log();
    }

    testing_support::NginxServer site;
};

// Back from the picker the form lies over the paused page; the masks editor opens and closes from it,
// the channel is saved, and the child's page then shows and closes as always (it once stayed frozen on
// screen, its toolbar dimmed, every tap ignored).
TEST_F(ParentWebFlowWindowTest, AfterThePickerAndTheMasksTheChildsPageOpensAndCloses) {
    ASSERT_TRUE(app.ClickUntilReads(FIRST_EDIT, FORM_NAME_CAPTION, "Nom de la cha"));
    ASSERT_TRUE(app.ClickUntilReads(SEARCH_THE_WEB, PICKER_TAKE_ADDRESS_TEXT, "Prendre cette"));
    ASSERT_TRUE(app.ClickUntilShown(PICKER_BACK, [&](const eng::Texture2D&) { return app.FormShown(); }));
    ASSERT_TRUE(app.ClickUntilReads(EDIT_MASKS, MASKS_DONE_TEXT, "Termin")) << "no masks editor";
    // Each side has a switch like every other of the app: off, then on once tapped.
    EXPECT_FALSE(SwitchOn(app.Screen()));
    app.Click(MASKS_TOP_SWITCH);
    EXPECT_TRUE(app.WaitForScreen(SwitchOn, 5s)) << "the top switch is not drawn on";
    app.Keep("window_flow_masks.png");
    ASSERT_TRUE(app.ClickUntilShown(MASKS_DONE, [&](const eng::Texture2D&) { return app.FormShown(); }));
    ASSERT_TRUE(app.ClickUntilShown(FORM_SAVE, [&](const eng::Texture2D&) { return !app.FormShown(); }));
    ASSERT_TRUE(app.ClickUntilReads(LEAVE_PARENT_MODE, TOP_BAR_TITLE, "Choisis")) << "still in parent mode";

    ASSERT_TRUE(app.ClickUntilShown(
        FIRST_CHANNEL,
        [](const eng::Texture2D& screen) { return Near(screen.GetPixel(640, 400), PAGE_GREEN); }, 40s))
        << "the channel's page did not show";
    app.Keep("window_flow_page.png");
    app.Click(CLOSE_PAGE);
    EXPECT_TRUE(app.WaitUntilReads(TOP_BAR_TITLE, "Choisis")) << "the page stayed on screen";
    EXPECT_TRUE(app.WaitForLog("Panel hidden", 10s)) << app.Log();
    app.Keep("window_flow_closed.png");
}

// "✕ Mes chaînes" is the web panel's way back wherever it shows: from the web picker and from the masks
// editor it leads back to the form, with what the parent had typed (it once left an empty screen).
TEST_F(ParentWebFlowWindowTest, TheWebPanelsCloseButtonLeadsBackToTheFormWithWhatWasTyped) {
    ASSERT_TRUE(app.ClickUntilReads(ADD_TILE, FORM_NAME_CAPTION, "Nom de la cha"));
    app.Click(FORM_NAME_FIELD);
    app.Type(FORM_NAME_FIELD, "Ma prairie");
    app.Click(FORM_ADDRESS_FIELD);
    app.Type(FORM_ADDRESS_FIELD, site.Url("prairie.html"));
    ASSERT_TRUE(app.WaitUntilReads(FORM_NAME, "Ma prairie")) << app.ReadLine(FORM_NAME);

    ASSERT_TRUE(app.ClickUntilReads(SEARCH_THE_WEB, PICKER_TAKE_ADDRESS_TEXT, "Prendre cette"));
    app.Keep("window_close_from_picker.png");
    ASSERT_TRUE(app.ClickUntilShown(CLOSE_PAGE, [&](const eng::Texture2D&) { return app.FormShown(); }))
        << "no form after the picker; see " << app.Keep("window_close_from_picker-after.png");
    EXPECT_TRUE(app.WaitUntilReads(FORM_NAME, "Ma prairie")) << app.ReadLine(FORM_NAME);

    ASSERT_TRUE(app.ClickUntilReads(EDIT_MASKS, MASKS_DONE_TEXT, "Termin")) << "no masks editor";
    ASSERT_TRUE(app.ClickUntilShown(CLOSE_PAGE, [&](const eng::Texture2D&) { return app.FormShown(); }))
        << "no form after the masks editor; see " << app.Keep("window_close_from_masks-after.png");
    EXPECT_TRUE(app.WaitUntilReads(FORM_NAME, "Ma prairie")) << app.ReadLine(FORM_NAME);
    app.Keep("window_close_back_on_form.png");
}

// What the parent types into the picker's address field is drawn in it, and loads.
TEST_F(ParentWebFlowWindowTest, AnAddressTypedInThePickerIsDrawnAndLoaded) {
    ASSERT_TRUE(app.ClickUntilReads(ADD_TILE, FORM_NAME_CAPTION, "Nom de la cha"));
    ASSERT_TRUE(app.ClickUntilReads(SEARCH_THE_WEB, PICKER_TAKE_ADDRESS_TEXT, "Prendre cette"));
    // Its own start page cannot load offline: once the failure shows, the field is bound to the page
    // (what is typed before that is lost: the field is filled from the page once its view is up).
    ASSERT_TRUE(app.WaitForScreen([](const eng::Texture2D& screen) {
        return Near(e2e::PixelAt(screen, RETRY), {102, 184, 115, 255});
    })) << "the picker's page did not settle";
    const Point field{PICKER_ADDRESS_TEXT.x + PICKER_ADDRESS_TEXT.width / 2,
                      PICKER_ADDRESS_TEXT.y + PICKER_ADDRESS_TEXT.height / 2};
    app.Click(field);
    app.PointerAt(field, {"key", "ctrl+a", "BackSpace"});
    const std::string address = site.Url("prairie.html");
    app.Type(field, address);
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D& screen) {
        // The caret stands right after the last letter, so OCR reads "html|" as "htmi" at times:
        // the address's stem is enough to tell it was drawn.
        return e2e::CountPixels(screen, PICKER_ADDRESS_TEXT, Ink) > 300 &&
               app.ReadLine(PICKER_ADDRESS_TEXT).find("prairie.htm") != std::string::npos;
    })) << app.ReadLine(PICKER_ADDRESS_TEXT);
    app.Keep("window_picker_typed.png");
    app.PointerAt(field, {"key", "Return"});
    EXPECT_TRUE(app.WaitForScreen([](const eng::Texture2D& screen) {
        return Near(e2e::PixelAt(screen, PAGE_MIDDLE), PAGE_GREEN);
    })) << "the typed address did not load";
}

}  // namespace
