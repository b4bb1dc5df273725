// Channel names beyond Latin letters in the real window: an emoji and Japanese that the main font
// lacks are drawn from fallback fonts, so each shows its own shape rather than one replacement box
// repeated; an Arabic word is shaped (its letters joined) and runs right to left. Typed into the
// channel form's name field, Latin then Hebrew: the caret at the end stands where the next Hebrew
// letter will go (left of the Hebrew word), and a click right of the word puts it at the word's right.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"

using namespace std::chrono_literals;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

using Screen = eng::Texture2D;

// The Arabic word "امن": alef, which never joins the letter after it, then meem and noon joined.
// Right to left, alef is the rightmost ink: a narrow upright stroke, apart from the joined pair.
constexpr const char* NAME = "Licorne 🦄 ねこ 日本 امن";

// Dark text on the white row.
bool Inked(const Screen& screen, int x, int y) {
    eng::Rgba8 p = screen.GetPixel(x, y);
    return p.r + p.g + p.b < 3 * 140;
}

// The name's ink (dark text on the white row) cut at empty columns: one bitmap per glyph or part.
std::vector<std::vector<bool>> InkColumnsRuns(const Screen& screen, ScreenRect area) {
    auto inked = [&](int x, int y) { return Inked(screen, x, y); };
    std::vector<std::vector<bool>> runs;
    std::vector<bool> run;
    for (int x = area.x; x < area.x + area.width; ++x) {
        std::vector<bool> column;
        bool any = false;
        for (int y = area.y; y < area.y + area.height; ++y) {
            column.push_back(inked(x, y));
            any = any || column.back();
        }
        if (any) {
            run.insert(run.end(), column.begin(), column.end());
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    }
    if (!run.empty()) runs.push_back(run);
    return runs;
}

// Columns [left, right) of the area with ink, cut at empty columns.
struct InkSpan {
    int left = 0;
    int right = 0;
    int Width() const { return right - left; }
    // From the topmost to the bottommost inked row.
    int InkHeight(const Screen& screen, ScreenRect area) const {
        int top = area.y + area.height, bottom = area.y - 1;
        for (int x = left; x < right; ++x)
            for (int y = area.y; y < area.y + area.height; ++y)
                if (Inked(screen, x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    }
};

std::vector<InkSpan> InkSpans(const Screen& screen, ScreenRect area) {
    std::vector<InkSpan> spans;
    bool inSpan = false;
    for (int x = area.x; x < area.x + area.width; ++x) {
        bool any = false;
        for (int y = area.y; y < area.y + area.height && !any; ++y) any = Inked(screen, x, y);
        if (any && !inSpan) spans.push_back({x, x + 1});
        if (any) spans.back().right = x + 1;
        inSpan = any;
    }
    return spans;
}

class ScriptsWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto assets = app.Folder() / "assets";
        e2e::WriteChannelAssets(assets, {{NAME, "http://127.0.0.1:9/"}});
        ASSERT_TRUE(app.Start({"--scene", "MainApp", "--assets", assets.string()})) << app.Log();
    }
};

TEST_F(ScriptsWindowTest, EmojiAndJapaneseDrawTheirOwnShapesNotBoxes) {
    // "Licorne" makes up to seven runs; the emoji and the four Japanese characters at least one each,
    // the Arabic word two.
    ASSERT_TRUE(
        app.WaitForScreen([](const Screen& s) { return InkColumnsRuns(s, FIRST_ROW_NAME_LINE).size() >= 14; }, 30s))
        << "see " << app.Keep("scripts_start.png");
    app.Keep("scripts_name.png");
    const auto runs = InkColumnsRuns(app.Screen(), FIRST_ROW_NAME_LINE);
    // A replacement box is the same bitmap every time; real glyphs differ. The last seven runs belong
    // to the characters after "Licorne".
    const std::vector<std::vector<bool>> tail(runs.end() - 7, runs.end());
    for (std::size_t a = 0; a < tail.size(); ++a)
        for (std::size_t b = a + 1; b < tail.size(); ++b)
            EXPECT_NE(tail[a], tail[b]) << "runs " << a << " and " << b << " are the same shape (boxes?)";
}

TEST_F(ScriptsWindowTest, ArabicIsJoinedAndRunsRightToLeft) {
    ASSERT_TRUE(
        app.WaitForScreen([](const Screen& s) { return InkColumnsRuns(s, FIRST_ROW_NAME_LINE).size() >= 14; }, 30s))
        << "see " << app.Keep("scripts_start.png");
    const Screen& screen = app.Screen();
    const std::vector<InkSpan> spans = InkSpans(screen, FIRST_ROW_NAME_LINE);
    // The word stands after the last gap as wide as a space; inside a word, letters that do not join
    // are a pixel or three apart.
    std::size_t first = spans.size() - 1;
    while (first > 0 && spans[first].left - spans[first - 1].right < 5) --first;
    const std::vector<InkSpan> word(spans.begin() + static_cast<std::ptrdiff_t>(first), spans.end());
    ASSERT_EQ(word.size(), 2u) << "alef apart, meem and noon joined; see " << app.Keep("scripts_arabic.png");
    const InkSpan& alef = word[1];
    const InkSpan& meemNoon = word[0];
    EXPECT_LE(3 * alef.Width(), alef.InkHeight(screen, FIRST_ROW_NAME_LINE))
        << "the rightmost ink is alef's upright stroke; see " << app.Keep("scripts_arabic.png");
    EXPECT_GT(meemNoon.Width(), 3 * alef.Width()) << "see " << app.Keep("scripts_arabic.png");
}

// The channel form's name field in the 1280x720 window, and the place to click to open the form.
constexpr e2e::Point ADD_TILE{420, 165};
constexpr ScreenRect NAME_FIELD{166, 188, 428, 36};
constexpr e2e::Point NAME_FIELD_CLICK{380, 205};

class TypedScriptsWindowTest : public e2e::MainAppWindowTest {
protected:
    bool NeedsOcr() const override { return true; }

    bool FormShown() { return app.ReadLine({160, 160, 300, 26}).find("Nom de la cha") != std::string::npos; }

    // The field's dark ink with the caret off, and the columns the blinking caret covers (the pixels
    // that differ between a capture with it and one without).
    struct FieldLook {
        std::vector<InkSpan> text;
        int caretLeft = -1;
        int caretRight = -1;
        int darkWithCaret = 0;
    };
    static int DarkCount(const Screen& shot) {
        return e2e::CountPixels(shot, NAME_FIELD, [](eng::Rgba8 p) { return p.r + p.g + p.b < 3 * 95; });
    }
    // Keeps a capture with the caret shown, for a person to look at.
    void KeepWithCaret(const FieldLook& look, const std::string& name) {
        app.WaitForScreen([&](const Screen& shot) { return DarkCount(shot) == look.darkWithCaret; }, 5s);
        app.Keep(name);
    }
    bool LookAtField(FieldLook& look) {
        std::vector<Screen> shots;
        auto darkCount = DarkCount;
        const bool blinked = app.WaitForScreen(
            [&](const Screen& shot) {
                shots.push_back(shot);
                return darkCount(shots.front()) != darkCount(shot);
            },
            10s);
        if (!blinked) return false;
        const bool firstHasCaret = darkCount(shots.front()) > darkCount(shots.back());
        const Screen& with = firstHasCaret ? shots.front() : shots.back();
        const Screen& without = firstHasCaret ? shots.back() : shots.front();
        look.text = InkSpans(without, NAME_FIELD);
        look.darkWithCaret = darkCount(with);
        for (int x = NAME_FIELD.x; x < NAME_FIELD.x + NAME_FIELD.width; ++x)
            for (int y = NAME_FIELD.y; y < NAME_FIELD.y + NAME_FIELD.height; ++y)
                if (Inked(with, x, y) && !Inked(without, x, y)) {
                    if (look.caretLeft < 0) look.caretLeft = x;
                    look.caretRight = x + 1;
                }
        return look.caretLeft >= 0;
    }
};

TEST_F(TypedScriptsWindowTest, TheCaretInTypedHebrewStandsWhereTheNextLetterGoes) {
    ASSERT_TRUE(app.EnterParentMode()) << app.Log();
    ASSERT_TRUE(app.ClickUntilShown(ADD_TILE, [&](const Screen&) { return FormShown(); })) << app.Log();
    app.Click(NAME_FIELD_CLICK);
    app.Type(NAME_FIELD_CLICK, "abc ");
    // xdotool types a letter the keyboard map lacks by mapping it to a spare key for a moment: a
    // slow app reads the key after the map is back and the letter is lost. Each letter is typed
    // until it shows: one more span of ink wider than the caret.
    auto letterSpans = [](const Screen& shot) {
        const std::vector<InkSpan> spans = InkSpans(shot, NAME_FIELD);
        return std::ranges::count_if(spans, [](const InkSpan& span) { return span.Width() > 4; });
    };
    ASSERT_TRUE(app.WaitForScreen([&](const Screen& shot) { return letterSpans(shot) == 3; }))
        << "see " << app.Keep("scripts_typed.png");
    int shown = 3;
    for (const char* letter : {"ש", "מ", "ח"}) {
        bool typedIn = false;
        for (int attempt = 0; attempt < 3 && !typedIn; ++attempt) {
            app.Type(NAME_FIELD_CLICK, letter);
            typedIn =
                app.WaitForScreen([&](const Screen& shot) { return letterSpans(shot) == shown + 1; }, 5s);
        }
        ASSERT_TRUE(typedIn) << letter << " never showed; see " << app.Keep("scripts_typed.png");
        ++shown;
    }
    FieldLook typed;
    ASSERT_TRUE(LookAtField(typed)) << "no caret blinks; see " << app.Keep("scripts_typed.png");
    KeepWithCaret(typed, "scripts_typed.png");
    // "abc" is the first three spans; the Hebrew word's ink starts after the space.
    ASSERT_GE(typed.text.size(), 5u);
    const int abcRight = typed.text[2].right;
    std::size_t hebrew = 3;
    while (hebrew < typed.text.size() && typed.text[hebrew].left - abcRight < 4) ++hebrew;
    ASSERT_LT(hebrew, typed.text.size());
    const int hebrewLeft = typed.text[hebrew].left;
    const int hebrewRight = typed.text.back().right;
    EXPECT_GT(typed.caretLeft, abcRight) << "the end of the text is after the space";
    EXPECT_LE(typed.caretLeft, hebrewLeft)
        << "and at the left of the Hebrew word, where its next letter goes";

    // A click just right of the Hebrew word: before its first letter, drawn at the word's right edge.
    app.Click({hebrewRight + 3, NAME_FIELD.y + NAME_FIELD.height / 2});
    FieldLook clicked;
    ASSERT_TRUE(LookAtField(clicked)) << "see " << app.Keep("scripts_typed_click.png");
    KeepWithCaret(clicked, "scripts_typed_click.png");
    EXPECT_GE(clicked.caretLeft, hebrewRight - 2) << "the caret at the word's right edge";
    EXPECT_LE(clicked.caretLeft, hebrewRight + 4);
}

}  // namespace
