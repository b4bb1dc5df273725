// WatchHistoryPage: the last seven days as stacked bars and day labels, the channels with their times,
// the empty state, and clearing behind its confirmation; plus the wording of durations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StatsFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stats/WatchHistory.h"
#include "stats/WatchHistoryChart.h"
#include "stats/WatchHistoryPage.h"

namespace {

// Checks the history page against a real table: a test stores rows or lets a tracker count time,
// spawns the page, then reads back its labels, lines and bars. The page's parts are built and
// wired by hand in SpawnPage, so no scene asset is involved. Rows have to be stored before
// SpawnPage, because the tests read the page straight after it without running a frame. The
// expected days rest on the fixture's date, 20260314. The wording of durations is tested apart,
// without an engine.
class WatchHistoryPageTest : public StatsFixture {
protected:
    static eng::Text* NewText(const char* name) {
        return eng::SceneObject::CreateWith<eng::RectTransform>(name)->AddComponent<eng::Text>();
    }
    static eng::Button* NewButton(const char* name) {
        return eng::SceneObject::Create(name)->AddComponent<eng::Button>();
    }

    // A page with two channel lines; shown when `show`.
    WatchHistoryPage* SpawnPage(WatchTimeTracker* tracker = nullptr) {
        eng::SceneObject* object = eng::SceneObject::Create("HistoryPage");
        // Kept inactive until its fields are set, so that the page first becomes active with its
        // chart, labels, lines and buttons in place. Adding the component to an active object
        // would let it start on null pointers.
        object->SetActive(false);
        page = object->AddComponent<WatchHistoryPage>();
        page->tracker = tracker;
        page->chart =
            eng::SceneObject::CreateWith<eng::RectTransform>("Chart")->AddComponent<WatchHistoryChart>();
        for (int day = 0; day < WatchHistoryPage::SHOWN_DAYS; ++day) {
            page->dayLabels[day] = NewText("Day");
            page->dayTotals[day] = NewText("Total");
        }
        // Swatch and text are children of the line's root, so switching the root off hides both;
        // LineTexts relies on that switch to tell used lines from spare ones.
        for (auto& line : page->channelLines) {
            line.root = eng::SceneObject::Create("Line");
            line.swatch =
                eng::SceneObject::CreateWith<eng::RectTransform>("Swatch", line.root->GetTransform())
                    ->AddComponent<eng::Image>();
            line.text = eng::SceneObject::CreateWith<eng::RectTransform>("Text", line.root->GetTransform())
                            ->AddComponent<eng::Text>();
        }
        page->moreText = NewText("More");
        page->emptyState = eng::SceneObject::Create("Empty");
        page->clearButton = NewButton("Clear");
        page->confirmation = eng::SceneObject::Create("Confirm");
        page->confirmClearButton = NewButton("Yes");
        page->cancelClearButton = NewButton("No");
        object->SetActive(true);
        return page;
    }
    std::vector<std::string> LineTexts() const {
        std::vector<std::string> texts;
        // A spare line is skipped by its root's state, whatever text it may still hold.
        for (const auto& line : page->channelLines)
            if (line.root->ActiveSelf()) texts.push_back(line.text->GetText());
        return texts;
    }

    WatchHistoryPage* page = nullptr;
};

TEST_F(WatchHistoryPageTest, TheWeekShowsAsStackedBarsAndTheChannelsWithTheirTimes) {
    // With today at 20260314, the seven days run from 20260308 to 20260314, so the first row falls
    // just outside and its 999 seconds must show up nowhere.
    std::vector<plat::WatchTimeRow> rows = {
        {"20260307", "old", "Trop ancienne", 999},  // eight days ago: not in the week
        {"20260308", "zoo", "Le zoo", 600},        {"20260313", "nb", "Numberblocks", 1500},
        {"20260314", "zoo", "Le zoo", 300},        {"20260314", "nb", "Numberblocks", 1020},
        {"20260314", "art", "Atelier", 45},
    };
    // Three named channels fall in the week, so adding LISTED_CHANNELS - 2 more makes one too many
    // for the list. Their seconds go down from 10, which fixes their order: with six listed, the
    // four extras have 10, 9, 8 and 7, and the last is left out.
    for (int extra = 0; extra < WatchHistoryPage::LISTED_CHANNELS - 2; ++extra)
        rows.push_back(
            {"20260310", "c" + std::to_string(extra), "Chaîne " + std::to_string(extra), 10 - extra});
    ASSERT_TRUE(WatchHistory::Table().Add(rows, ""));
    SpawnPage();

    std::vector<std::string> days;
    std::vector<std::string> totals;
    for (int day = 0; day < WatchHistoryPage::SHOWN_DAYS; ++day) {
        days.push_back(page->dayLabels[day]->GetText());
        totals.push_back(page->dayTotals[day]->GetText());
    }
    EXPECT_EQ(days,
              (std::vector<std::string>{"Dim 8", "Lun 9", "Mar 10", "Mer 11", "Jeu 12", "Ven 13", "Sam 14"}));
    // Totals take in unlisted channels and drop the odd seconds: Tuesday is 10 + 9 + 8 + 7 = 34 s,
    // and today is 300 + 1020 + 45 = 1365 s, shown as 22 min. A day without rows has an empty
    // text, not "0 s".
    EXPECT_EQ(totals, (std::vector<std::string>{"10 min", "", "34 s", "", "", "25 min", "22 min"}));
    // Lines add up a channel's whole week and sort by it: 1500 + 1020 = 2520 s gives 42 min, 600 +
    // 300 = 900 s gives 15 min.
    EXPECT_EQ(LineTexts(),
              (std::vector<std::string>{"Numberblocks — 42 min", "Le zoo — 15 min", "Atelier — 45 s",
                                        "Chaîne 0 — 10 s", "Chaîne 1 — 9 s", "Chaîne 2 — 8 s"}));
    EXPECT_EQ(page->moreText->GetText(), "… et 1 autre chaîne");
    EXPECT_FALSE(page->emptyState->ActiveSelf());

    // Today's bar: the week's most watched channel at the bottom, each block in its line's colour.
    const auto& today = page->chart->Bars().back();
    ASSERT_EQ(today.size(), 3u);
    EXPECT_EQ(today[0].seconds, 1020);
    EXPECT_EQ(today[1].seconds, 300);
    EXPECT_EQ(today[2].seconds, 45);
    // The colour goes with the rank in the week's list, so a block and its line match only if both
    // use the same ranking.
    for (size_t rank = 0; rank < today.size(); ++rank) {
        EXPECT_EQ(today[rank].color, WatchHistory::ColorOfRank(rank));
        EXPECT_EQ(page->channelLines[rank].swatch->GetColor(), WatchHistory::ColorOfRank(rank));
    }
    // Index 1 is 20260309, which has no rows: the day keeps its place in the chart with no blocks.
    EXPECT_TRUE(page->chart->Bars()[1].empty());
}

TEST_F(WatchHistoryPageTest, ClearingAsksFirstAndThenForgetsEverythingIncludingTimeNotYetWritten) {
    ASSERT_TRUE(WatchHistory::Table().Add({{"20260314", "zoo", "Le zoo", 300}}, ""));
    WatchTimeTracker* tracker = SpawnTracker();
    SpawnPage(tracker);
    EXPECT_FALSE(page->confirmation->ActiveSelf());

    page->clearButton->onClick.Invoke();
    EXPECT_TRUE(page->confirmation->ActiveSelf());
    page->cancelClearButton->onClick.Invoke();
    EXPECT_FALSE(page->confirmation->ActiveSelf());
    EXPECT_EQ(StoredSeconds("20260314", "zoo"), 300);

    // Five seconds is short of the ten-second write, so this time exists only in the tracker when
    // the clearing is confirmed.
    tracker->ChannelOpened(Channel("nb", "Numberblocks"));
    engine.Advance(5);
    page->clearButton->onClick.Invoke();
    page->confirmClearButton->onClick.Invoke();
    EXPECT_FALSE(page->confirmation->ActiveSelf());
    // A flush would write whatever the tracker still held; an empty table afterwards shows that
    // clearing dropped the pending seconds as well as the stored rows.
    tracker->Flush();
    EXPECT_TRUE(StoredRows().empty());
    EXPECT_TRUE(LineTexts().empty());
    EXPECT_TRUE(page->emptyState->ActiveSelf());
    EXPECT_EQ(page->moreText->GetText(), "");
}

TEST_F(WatchHistoryPageTest, OpeningThePageShowsTheTimeJustWatched) {
    WatchTimeTracker* tracker = SpawnTracker();
    tracker->ChannelOpened(Channel("nb", "Numberblocks"));
    // Four seconds have not reached the table yet, so the line can appear only if opening the page
    // brings in the tracker's pending time.
    engine.Advance(4);
    SpawnPage(tracker);
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"Numberblocks — 4 s"}));
}

TEST(WatchHistoryWording, DurationsReadAsAParentSaysThem) {
    // Values sit on both sides of each change of unit. Parts of a minute are cut, not rounded:
    // 2519 s is 41 min 59 s and reads "41 min". From an hour on, minutes take two digits, as 3900
    // s gives "1 h 05", and a negative duration reads as zero.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0 s"},       {59, "59 s"},     {60, "1 min"},      {2519, "41 min"}, {3599, "59 min"},
        {3600, "1 h 00"}, {3900, "1 h 05"}, {36000, "10 h 00"}, {-5, "0 s"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(WatchHistory::FormatDuration(seconds), text) << seconds;
}

}  // namespace
