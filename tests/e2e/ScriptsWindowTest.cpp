// Channel names beyond Latin letters in the real window: an emoji and Japanese that the main font
// lacks are drawn from fallback fonts, so each shows its own shape rather than one replacement box
// repeated; an Arabic word is shaped (its letters joined) and runs right to left.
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

// The name's ink (dark text on the white row) cut at empty columns: one bitmap per glyph or part.
std::vector<std::vector<bool>> InkColumnsRuns(const Screen& screen, ScreenRect area) {
    auto inked = [&](int x, int y) {
        eng::Rgba8 p = screen.GetPixel(x, y);
        return p.r + p.g + p.b < 3 * 140;
    };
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
    const auto runs = InkColumnsRuns(app.Screen(), FIRST_ROW_NAME_LINE);
    const int height = FIRST_ROW_NAME_LINE.height;
    auto width = [&](const std::vector<bool>& run) { return static_cast<int>(run.size()) / height; };
    // The rows a run inks, top and bottom.
    auto inkRows = [&](const std::vector<bool>& run) {
        int top = height, bottom = -1;
        for (std::size_t i = 0; i < run.size(); ++i)
            if (run[i]) {
                top = std::min(top, static_cast<int>(i) % height);
                bottom = std::max(bottom, static_cast<int>(i) % height);
            }
        return bottom - top + 1;
    };
    const auto& alef = runs.back();
    const auto& meemNoon = runs[runs.size() - 2];
    EXPECT_LE(3 * width(alef), inkRows(alef)) << "the rightmost ink is alef's upright stroke; see "
                                             << app.Keep("scripts_arabic.png");
    // Joined, meem and noon make one piece wider than two isolated letters' gap would leave.
    EXPECT_GT(width(meemNoon), 2 * width(alef)) << "see " << app.Keep("scripts_arabic.png");
}

}  // namespace
