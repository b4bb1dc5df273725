// What a parent meets, in the real window: texts from a cached table that lacks most keys still read
// in French (no "[key]"); parent mode on the limit screen shows its way out and leaves nothing for a
// child; a new PIN is asked twice and said saved; "Supprimer" asks first and says what it will do.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "platform/prefs/Prefs.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The row's pill under FIRST_DELETE: red "Supprimer" for the parent's own version, orange "Masquer" for
// the bundled channel as it came. Read a little left of the middle, off the word.
bool DeletePill(const eng::Texture2D& screen) {
    const eng::Rgba8 p = screen.GetPixel(FIRST_DELETE.x - 40, FIRST_DELETE.y);
    return p.r > 180 && p.g < 110 && p.b < 110;
}
bool MaskPill(const eng::Texture2D& screen) {
    const eng::Rgba8 p = screen.GetPixel(FIRST_DELETE.x - 40, FIRST_DELETE.y);
    return p.r > 200 && p.g > 130 && p.b < 90;
}

// Whether OCR read something like "[history.clear]": a bracket followed by a lower-case letter.
bool ShowsARawKey(const std::string& text) {
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1))
        if (at + 1 < text.size() && text[at + 1] >= 'a' && text[at + 1] <= 'z') return true;
    return false;
}

// A cached server table, newer than the built-in one, with one text of its own and none of the keys
// the settings and the history page use: those keep their built-in texts.
class PartialTableWindowTest : public e2e::AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directories(app.Data() / "i18n");
        std::ofstream(app.Data() / "i18n" / "tavolin_translate.json")
            << R"({"version": 40, "defaultLanguage": "fr", "supported": ["fr", "en"],
                  "entries": {"parent.settings.title": {"fr": "Réglages de la maison"}}})";
        ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    }
};

// The day's time is spent: the app starts on the limit screen.
class SpentDayWindowTest : public e2e::StoredPrefsWindowTest {
protected:
    void StorePrefs(plat::Prefs& prefs) override { e2e::StoreAllowanceToday(prefs, 30, 0); }
};

class ParentWaysWindowTest : public e2e::MainAppWindowTest {
protected:
    void OpenSettings() {
        ASSERT_TRUE(app.EnterParentMode()) << "no parent mode; see " << app.Keep("ways-parent.png") << "\n"
                                           << app.Log();
        ASSERT_TRUE(app.ClickUntil(
            SETTINGS, [&] { return app.ShowsAll({"Réglages parents"}, 1s); }, 20s))
            << "no settings; see " << app.Keep("ways-settings.png");
    }
    // Types `pin` into the new-code field and validates; true once the status line reads `answer`.
    bool EnterPin(const std::string& pin, const std::string& answer) {
        app.Click(NEW_PIN);
        app.Type(NEW_PIN, pin);
        return app.ClickUntilShown(
            VALIDATE_PIN, [&](const eng::Texture2D&) { return Has(app.ReadLine(PIN_STATUS), answer); });
    }
};

}  // namespace

TEST_F(PartialTableWindowTest, EveryLabelReadsInFrenchWhenTheCachedTableLacksItsKey) {
    ASSERT_TRUE(app.EnterParentMode()) << app.Log();
    ASSERT_TRUE(app.ClickUntil(
        SETTINGS, [&] { return app.ShowsAll({"Réglages de la maison"}, 1s); }, 20s))
        << "the cached table's own text is not shown; see " << app.Keep("texts-settings.png") << "\n"
        << app.ReadScreen();
    const std::string settings = app.ReadScreen();
    app.Keep("texts-settings.png");
    EXPECT_TRUE(Has(settings, "chaînes choisies")) << settings;
    EXPECT_FALSE(ShowsARawKey(settings)) << settings;

    app.Click(HISTORY);
    ASSERT_TRUE(app.ShowsAll({"regardé", "derniers jours", "historique", "reste sur cet appareil"}))
        << "the history page lacks its texts; see " << app.Keep("texts-history.png") << "\n"
        << app.ReadScreen();
    app.Keep("texts-history.png");
    EXPECT_FALSE(ShowsARawKey(app.ReadScreen())) << app.ReadScreen();
}

// A parent who entered on the limit screen has "Quitter le mode parent" there; once out, only the PIN
// door is left ("Parents"): no "Réglages", so no "Remettre à zéro" for a child.
TEST_F(SpentDayWindowTest, TheLimitScreenInParentModeShowsItsWayOutAndKeepsNothingForAChild) {
    ASSERT_TRUE(app.ShowsAll({"fini pour aujourd"}, 30s))
        << "no limit screen; see " << app.Keep("limit-parent.png") << "\n"
        << app.ReadScreen();
    ASSERT_TRUE(app.PassPinDoor()) << "no PIN door; see " << app.Keep("limit-parent.png");
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) {
        const std::string bar = app.ReadLine(PARENT_BAR);
        return Has(bar, "Quitter le mode parent") && Has(bar, "glages");
    })) << "no way out; see "
        << app.Keep("limit-parent.png") << "\n"
        << app.ReadLine(PARENT_BAR);
    EXPECT_TRUE(Has(app.ReadScreen(), "fini pour aujourd"));
    app.Keep("limit-parent.png");

    ASSERT_TRUE(app.ClickUntilShown(LEAVE_PARENT_MODE,
                                    [&](const eng::Texture2D&) {
                                        const std::string bar = app.ReadLine(PARENT_BAR);
                                        return Has(bar, "Parents") && !Has(bar, "Quitter");
                                    }))
        << "parent mode did not end; see " << app.Keep("limit-child.png") << "\n"
        << app.ReadLine(PARENT_BAR);
    app.Keep("limit-child.png");
    EXPECT_FALSE(Has(app.ReadLine(PARENT_BAR), "glages"));
    EXPECT_TRUE(Has(app.ReadScreen(), "fini pour aujourd"));
}

// A new code is asked twice: the first entry asks again, a different second one says so and changes
// nothing, two equal entries say "Code enregistré" and the code is stored.
TEST_F(ParentWaysWindowTest, ANewPinIsAskedTwiceAndSaidSaved) {
    OpenSettings();
    ASSERT_TRUE(EnterPin("1234", "encore une fois")) << app.ReadLine(PIN_STATUS);
    app.Keep("pin-change-again.png");
    ASSERT_TRUE(EnterPin("9999", "différents")) << app.ReadLine(PIN_STATUS);
    app.Keep("pin-change-mismatch.png");
    {
        auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
        ASSERT_TRUE(prefs);
        EXPECT_FALSE(prefs->HasKey("PinDoor.PIN")) << "a mismatch stored a code";
    }
    ASSERT_TRUE(EnterPin("1234", "encore une fois")) << app.ReadLine(PIN_STATUS);
    ASSERT_TRUE(EnterPin("1234", "Code enregistré")) << app.ReadLine(PIN_STATUS);
    app.Keep("pin-change-saved.png");
    auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
    ASSERT_TRUE(prefs);
    EXPECT_FALSE(prefs->GetString("PinDoor.PIN").empty());
}

// A bundled channel the parent edited: "Supprimer" asks whether to drop the changes, "Annuler" keeps
// them, and the delete then brings back the original, as its toast says.
TEST_F(ParentWaysWindowTest, DeleteAsksFirstAndSaysAnEditedChannelGoesBackToTheOriginal) {
    ASSERT_TRUE(app.EnterParentMode()) << app.Log();
    ASSERT_TRUE(app.ClickUntil(
        FIRST_EDIT, [&] { return app.ShowsAll({"Nom de la cha"}, 1s); }, 20s))
        << "no form; see " << app.Keep("delete-form.png");
    ASSERT_TRUE(app.ClickUntilShown(FORM_SAVE, DeletePill, 20s))
        << "no delete button after the save; see " << app.Keep("delete-list.png");

    auto asks = [&](const eng::Texture2D&) { return Has(app.ReadLine(DELETE_QUESTION), "changements"); };
    ASSERT_TRUE(app.ClickUntilShown(FIRST_DELETE, asks)) << "no question; see " << app.Keep("delete-ask.png");
    EXPECT_TRUE(app.ShowsAll({"origine"})) << app.ReadScreen();
    app.Keep("delete-ask.png");
    ASSERT_TRUE(
        app.ClickUntilShown(CANCEL_DELETE, [&](const eng::Texture2D& screen) { return !asks(screen); }));
    EXPECT_TRUE(app.WaitForScreen(DeletePill, 5s)) << "the cancel changed the list";

    ASSERT_TRUE(app.ClickUntilShown(FIRST_DELETE, asks));
    app.Click(CONFIRM_DELETE);
    EXPECT_TRUE(app.ShowsAll({"revenue telle"})) << "no toast; see " << app.Keep("delete-done.png") << "\n"
                                                 << app.ReadScreen();
    app.Keep("delete-done.png");
    EXPECT_TRUE(app.WaitForScreen(MaskPill, 10s)) << "the row is not the bundled channel again";
}
