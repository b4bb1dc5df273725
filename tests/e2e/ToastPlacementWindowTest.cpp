// Toasts in real windows of two sizes lie beside the card the parent is using, never over it: the
// warning of a nameless channel beside the channel form, the export's success beside the settings. The
// toast is found by its colour band (rows its colour fills almost from edge to edge) and read by OCR.
#include <gtest/gtest.h>

#include <optional>

#include "AppWindow.h"
#include "ScreenPlaces.h"

using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

struct WindowSize {
    const char* argument;
    int width;
    int height;
};

// The rows a toast covers, top to bottom.
struct Band {
    int top;
    int bottom;
};

// The toast panels' colours (drawn at nearly full opacity).
constexpr eng::Rgba8 WARNING_PANEL{250, 189, 51, 255};
constexpr eng::Rgba8 SUCCESS_PANEL{41, 143, 77, 255};
// The form and the settings card span these rows of the 1280x720 layout.
constexpr int CARD_TOP = 60;
constexpr int CARD_BOTTOM = 660;

bool Near(eng::Rgba8 p, eng::Rgba8 colour) {
    auto close = [](int a, int b) { return a - b < 28 && b - a < 28; };
    return close(p.r, colour.r) && close(p.g, colour.g) && close(p.b, colour.b);
}

// The rows where `colour` fills at least four fifths of the width: a toast's, as no control is as wide.
std::optional<Band> ColourBand(const eng::Texture2D& shot, eng::Rgba8 colour) {
    std::optional<Band> band;
    for (int y = 0; y < shot.Height(); ++y) {
        int count =
            e2e::CountPixels(shot, {0, y, shot.Width(), 1}, [&](eng::Rgba8 p) { return Near(p, colour); });
        if (count * 5 < shot.Width() * 4) continue;
        if (!band) band = Band{y, y};
        band->bottom = y;
    }
    return band;
}

class ToastPlacementWindowTest : public e2e::AppWindowTest, public testing::WithParamInterface<WindowSize> {
protected:
    ToastPlacementWindowTest() : AppWindowTest("1920x1080") {}

    // The 1280x720 layout in the window of the test's size.
    const e2e::WindowLayout layout{GetParam().width, GetParam().height};

    bool Reads(ScreenRect area, const std::string& word) {
        return app.ReadLine(layout.Centred(area)).find(word) != std::string::npos;
    }
    bool EnterParentMode() {
        if (!app.ClickUntilShown(layout.Top(PARENT_ENTRY),
                                 [&](const eng::Texture2D&) { return Reads(DOOR_TITLE, "parents"); }))
            return false;
        for (Point key : e2e::PinKeys(e2e::BUILT_IN_PIN)) app.Click(layout.Centred(key));
        auto offersOwnCode = [&](const eng::Texture2D&) { return Reads(OWN_CODE_OFFER, "Choisis"); };
        if (app.WaitForScreen(offersOwnCode))
            return app.ClickUntilShown(layout.Centred(LATER),
                                       [&](const eng::Texture2D& s) { return !offersOwnCode(s); });
        return true;
    }

    // Clicks `at` until a toast of `colour` shows whole; its rows.
    std::optional<Band> ClickUntilToast(Point at, eng::Rgba8 colour) {
        std::optional<Band> band;
        app.ClickUntilShown(at, [&](const eng::Texture2D& shot) {
            band = ColourBand(shot, colour);
            return band && band->bottom - band->top >= 30;
        });
        return band;
    }

    // The toast lies wholly above or wholly below the card, and reads `words` on one line.
    void ExpectBesideTheCard(const std::optional<Band>& band, const std::string& words,
                             const std::string& shot) {
        ASSERT_TRUE(band) << "no toast: see " << app.Keep(shot).string();
        int cardTop = layout.Centred(Point{0, CARD_TOP}).y;
        int cardBottom = layout.Centred(Point{0, CARD_BOTTOM}).y;
        EXPECT_TRUE(band->bottom < cardTop || band->top > cardBottom)
            << "toast rows " << band->top << ".." << band->bottom << " over the card's " << cardTop << ".."
            << cardBottom << ": see " << app.Keep(shot).string();
        std::string read = app.ReadLine({0, band->top, app.Screen().Width(), band->bottom - band->top + 1});
        EXPECT_NE(read.find(words), std::string::npos) << read;
        app.Keep(shot);
    }
};

TEST_P(ToastPlacementWindowTest, AToastLiesBesideTheFormAndTheSettingsCardNeverOverThem) {
    const std::string size = GetParam().argument;
    ASSERT_TRUE(
        app.Start({"--scene", "MainApp", "--size", size}, {"XDG_DOCUMENTS_DIR=" + app.Folder().string()}))
        << app.Log();
    ASSERT_TRUE(
        app.WaitForScreen([&](const eng::Texture2D& shot) { return shot.Width() == GetParam().width; }));
    ASSERT_TRUE(EnterParentMode()) << app.Log();

    // A new channel saved without a name: the form stays open under its warning.
    ASSERT_TRUE(app.ClickUntilShown(layout.Top(ADD_TILE), [&](const eng::Texture2D&) {
        return Reads(FORM_NAME_CAPTION, "Nom de la cha");
    })) << app.Log();
    ExpectBesideTheCard(ClickUntilToast(layout.Centred(FORM_SAVE), WARNING_PANEL), "Nom manquant",
                        "toast-form-" + size + ".png");

    // The list exported from the settings: the settings stay open under its success.
    app.Click(layout.Centred(FORM_CANCEL));
    ASSERT_TRUE(app.ClickUntilShown(layout.Top(SETTINGS), [&](const eng::Texture2D&) {
        return Reads(SETTINGS_TITLE, "Réglages parents");
    })) << app.Log();
    ASSERT_TRUE(
        app.ClickUntilShown(layout.Centred(EXPORT_LIST),
                            [&](const eng::Texture2D&) { return Reads(EXPORT_CARD_TITLE, "Export"); }))
        << "the export's card: see " << app.Keep("toast-export-card-" + size + ".png").string();
    ExpectBesideTheCard(ClickUntilToast(layout.Centred(EXPORT_CONFIRM), SUCCESS_PANEL), "exportées",
                        "toast-settings-" + size + ".png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToastPlacementWindowTest,
                         testing::Values(WindowSize{"1280x720", 1280, 720},
                                         WindowSize{"1024x768", 1024, 768}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::string("W") + std::to_string(info.param.width);
                         });

}  // namespace
