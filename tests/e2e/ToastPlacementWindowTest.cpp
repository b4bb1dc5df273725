// Toasts in real windows of two sizes lie beside the card the parent is using, never over it: the
// warning of a nameless channel beside the channel form, the export's success beside the settings. The
// toast is found by its colour band (rows its colour fills almost from edge to edge) and read by OCR.
#include <gtest/gtest.h>

#include <optional>

#include "AppWindow.h"

using e2e::Point;
using e2e::ScreenRect;

namespace {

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

    // The 1280x720 layout keeps its proportions in the window: scaled to its width, the extra height
    // shared above and below what is centred.
    float Scale() const { return GetParam().width / 1280.0f; }
    int Extra() const { return static_cast<int>(GetParam().height - 720 * Scale()) / 2; }
    Point Top(Point at) const { return {Scaled(at.x), Scaled(at.y)}; }
    Point Centred(Point at) const { return {Scaled(at.x), Scaled(at.y) + Extra()}; }
    ScreenRect Centred(ScreenRect area) const {
        Point corner = Centred(Point{area.x, area.y});
        return {corner.x, corner.y, Scaled(area.width), Scaled(area.height)};
    }
    int Scaled(int length) const { return static_cast<int>(length * Scale()); }

    bool Reads(ScreenRect area, const std::string& word) {
        return app.ReadLine(Centred(area)).find(word) != std::string::npos;
    }
    bool EnterParentMode() {
        if (!app.ClickUntilShown(Top({1196, 43}), [&](const eng::Texture2D&) {
                return Reads({430, 58, 420, 46}, "parents");
            }))
            return false;
        for (Point key : {Point{640, 347}, Point{640, 448}, Point{538, 448}, Point{640, 550}})
            app.Click(Centred(key));
        auto offersOwnCode = [&](const eng::Texture2D&) { return Reads({340, 245, 600, 50}, "Choisis"); };
        if (app.WaitForScreen(offersOwnCode))
            return app.ClickUntilShown(Centred(Point{766, 436}),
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
        int cardTop = Centred(Point{0, CARD_TOP}).y;
        int cardBottom = Centred(Point{0, CARD_BOTTOM}).y;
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
    ASSERT_TRUE(app.ClickUntilShown(Top({420, 165}), [&](const eng::Texture2D&) {
        return Reads({160, 160, 300, 26}, "Nom de la cha");
    })) << app.Log();
    ExpectBesideTheCard(ClickUntilToast(Centred(Point{1000, 593}), WARNING_PANEL), "Nom manquant",
                        "toast-form-" + size + ".png");

    // The list exported from the settings: the settings stay open under its success.
    app.Click(Centred(Point{260, 593}));
    ASSERT_TRUE(app.ClickUntilShown(Top({1176, 43}), [&](const eng::Texture2D&) {
        return Reads({440, 80, 400, 50}, "Réglages parents");
    })) << app.Log();
    ASSERT_TRUE(app.ClickUntilShown(Centred(Point{799, 603}),
                                    [&](const eng::Texture2D&) {
                                        return Reads({300, 245, 680, 50}, "Export");
                                    }))
        << "the export's card: see " << app.Keep("toast-export-card-" + size + ".png").string();
    ExpectBesideTheCard(ClickUntilToast(Centred(Point{527, 430}), SUCCESS_PANEL), "exportées",
                        "toast-settings-" + size + ".png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToastPlacementWindowTest,
                         testing::Values(WindowSize{"1280x720", 1280, 720},
                                         WindowSize{"1024x768", 1024, 768}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::string("W") + std::to_string(info.param.width);
                         });

}  // namespace
