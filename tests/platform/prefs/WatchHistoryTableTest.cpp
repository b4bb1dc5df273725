// WatchHistoryTable: seconds added per day and channel, pruning in the same transaction, reads by day,
// hostile texts kept as data, and the rows living in the preferences' own file.
#include <gtest/gtest.h>

#include <vector>

#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "support/TempDir.h"

using plat::Prefs;
using plat::WatchTimeRow;
using testing_support::TempDir;

namespace {

// Each test writes watch time through Add, which takes the rows and a first day to keep, and reads
// it back through RowsFrom as a whole list, so a missing, extra or misplaced row fails. The table
// is reached through a Prefs object opened on a file in the test's own temporary folder. The
// folder is declared before that object because members are destroyed in reverse order: Prefs goes
// first, then the folder under it.
class WatchHistoryTableTest : public testing::Test {
protected:
    TempDir _dir;
    std::unique_ptr<Prefs> _prefs = Prefs::OpenFile(_dir / Prefs::FILE_NAME);
    // Asked for anew at each call, since a test may replace _prefs and a kept reference would then
    // dangle.
    plat::WatchHistoryTable& table() { return _prefs->WatchHistory(); }
};

}  // namespace

TEST_F(WatchHistoryTableTest, SecondsAddUpPerDayAndChannelAndTheNameFollowsTheLatest) {
    ASSERT_TRUE(table().Add({{"20260314", "nb", "Numberblocks", 10}, {"20260314", "zoo", "Le zoo", 5}}, ""));
    ASSERT_TRUE(
        table().Add({{"20260314", "nb", "Numberblocks 2", 7}, {"20260315", "nb", "Numberblocks 2", 3}}, ""));
    // For "nb" on the 14th, 10 + 7 = 17 under the later name; its 3 seconds of the 15th stay a
    // separate row.
    EXPECT_EQ(table().RowsFrom(""), (std::vector<WatchTimeRow>{{"20260314", "nb", "Numberblocks 2", 17},
                                                               {"20260314", "zoo", "Le zoo", 5},
                                                               {"20260315", "nb", "Numberblocks 2", 3}}));
    EXPECT_EQ(table().RowsFrom("20260315"),
              (std::vector<WatchTimeRow>{{"20260315", "nb", "Numberblocks 2", 3}}));
}

TEST_F(WatchHistoryTableTest, AnUpdatePrunesTheDaysBeforeTheFirstKeptDay) {
    ASSERT_TRUE(table().Add({{"20251214", "a", "A", 1}, {"20251215", "b", "B", 2}}, ""));
    ASSERT_TRUE(table().Add({{"20260314", "c", "C", 3}}, "20251215"));
    EXPECT_EQ(table().RowsFrom(""),
              (std::vector<WatchTimeRow>{{"20251215", "b", "B", 2}, {"20260314", "c", "C", 3}}));
    // An empty list of rows still prunes, and the first kept day itself stays.
    ASSERT_TRUE(table().Add({}, "20260314"));
    EXPECT_EQ(table().RowsFrom(""), (std::vector<WatchTimeRow>{{"20260314", "c", "C", 3}}));
}

TEST_F(WatchHistoryTableTest, HostileTextsAreStoredAsTheyAre) {
    const std::string id = "x'); DROP TABLE watch_history; --";
    const std::string name = "Robert\"); DELETE FROM prefs; -- 🦊";
    ASSERT_TRUE(_prefs->SetInt("ScreenTime.Hours", 2));
    // Compared as plain text, this first kept day sorts before any digit, so the new row is not
    // pruned.
    ASSERT_TRUE(table().Add({{"20260314", id, name, 4}}, "' OR 1=1 --"));
    EXPECT_EQ(table().RowsFrom(""), (std::vector<WatchTimeRow>{{"20260314", id, name, 4}}));
    EXPECT_EQ(_prefs->GetInt("ScreenTime.Hours"), 2);
}

TEST_F(WatchHistoryTableTest, RowsLiveInThePreferencesFileBesideTheKeysAndClearLeavesTheKeys) {
    ASSERT_TRUE(_prefs->SetString("Tavolin.Language", "fr"));
    ASSERT_TRUE(table().Add({{"20260314", "nb", "Numberblocks", 42}}, ""));
    // Destroyed before the reopening; a plain assignment would open the second object while the
    // first still held the file.
    _prefs.reset();
    _prefs = Prefs::OpenFile(_dir / Prefs::FILE_NAME);
    EXPECT_EQ(table().RowsFrom(""), (std::vector<WatchTimeRow>{{"20260314", "nb", "Numberblocks", 42}}));
    ASSERT_TRUE(table().Clear());
    EXPECT_TRUE(table().RowsFrom("").empty());
    EXPECT_EQ(_prefs->GetString("Tavolin.Language"), "fr");
}
