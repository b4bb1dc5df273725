// ChildMigrationTest: a prefs file written before profiles opens as the first child's, every value
// kept, the watch history given to that child, and the file's table in its new shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildrenFixture.h"
#include "app/kit/ChildrenService.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

// Opens a copy of a stored SQLite preferences file and checks what the children's service and the
// raw keys read from it. OpenCopy has to run first in a test, because prefs() reads the
// process-wide store, which ChildrenFixture has set to an in-memory one. The second test also adds
// a row, saves, reopens the file and then queries its tables directly.
const std::filesystem::path FIXTURE =
    std::filesystem::path(TAVOLIN_SOURCE_DIR) / "tests/children/fixtures/prefs-one-child.sqlite3";

class ChildMigrationTest : public ChildrenFixture {
protected:
    // Opens a copy of the fixture as the process-wide store.
    void OpenCopy() {
        // The copy keeps writes away from the fixture in the source tree. copy_file throws if the
        // target exists, so this can run once per test.
        std::filesystem::copy_file(FIXTURE, file);
        plat::Prefs::SetInstance(plat::Prefs::OpenFile(file));
    }

    testing_support::TempDir folder;
    std::filesystem::path file = folder / "prefs.sqlite3";
};

TEST_F(ChildMigrationTest, AFileOfTheEarlierVersionIsTheFirstChildsWithEveryValue) {
    OpenCopy();
    ChildrenService service;
    const auto children = service.Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].id, "1");

    const auto settings = service.AllowanceSettings("1");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->enabled);
    EXPECT_EQ(settings->hours, 0);
    EXPECT_EQ(settings->minutes, 45);
    EXPECT_FALSE(settings->weekdays.sameEveryDay);
    EXPECT_EQ(settings->weekdays.minutes, (std::array<int, 7>{20, 25, 30, 35, 40, 45, 50}));
    // The first child's values stay under their plain key names, without a Child prefix, so they
    // can be read straight from the store.
    EXPECT_EQ(prefs().GetInt("ScreenTime.RemainingSeconds"), 1234);
    EXPECT_EQ(prefs().GetString("ScreenTime.LastResetDate"), "20270102");
    EXPECT_EQ(prefs().GetString("ScreenTime.AllowanceDate"), "20270102");
    // Bedtimes are minutes since midnight: 20:30 is 1230 and 7:15 is 435.
    EXPECT_EQ(service.Bedtime("1"), (BedtimeHours{true, 20 * 60 + 30, 7 * 60 + 15}));
    EXPECT_EQ(prefs().GetString("Bedtime.NightEndUtc"), "1798700000");
    EXPECT_EQ(prefs().GetString("PinDoor.PIN"), "pbkdf2$sha256$100000$c2FsdA$aGFzaA");
    EXPECT_EQ(prefs().GetInt("UserPref.StayInChannels"), 1);
    EXPECT_EQ(prefs().GetInt("UIMasks.youtube.com.Top"), 1);
    EXPECT_EQ(prefs().GetString("Tavolin.Language"), "fr");

    const std::vector<plat::WatchTimeRow> rows{{"20270101", "cesttpas", "C'est pas sorcier", 600, "1"},
                                               {"20270101", "numberblocks", "Numberblocks", 1500, "1"},
                                               {"20270102", "numberblocks", "Numberblocks", 300, "1"}};
    EXPECT_EQ(prefs().WatchHistory().RowsFrom(""), rows);
    const auto week = service.WeekHistory("1");
    ASSERT_EQ(week.size(), 7u);
    // The clock stands at 4 January 2027, so 1 January is the middle of the seven days ending
    // then, at index 3. Its total is 600 + 1500 = 2100; the 300 seconds of 2 January belong to
    // another day.
    EXPECT_EQ(week[3].day, "20270101");
    EXPECT_EQ(week[3].TotalSeconds(), 2100);
}

TEST_F(ChildMigrationTest, TheUpgradedTableKeepsItsRowsAcrossARestartAndLeavesNothingAside) {
    OpenCopy();
    prefs().WatchHistory().Add({{"20270104", "numberblocks", "Numberblocks", 60, "2"}}, "20261001");
    ASSERT_TRUE(prefs().Save());
    plat::Prefs::SetInstance(plat::Prefs::OpenFile(file));
    // The start day is included: the two rows are the migrated one of 2 January and the one added
    // above.
    EXPECT_EQ(prefs().WatchHistory().RowsFrom("20270102").size(), 2u);
    EXPECT_EQ(prefs().WatchHistory().RowsFrom("20270104"),
              (std::vector<plat::WatchTimeRow>{{"20270104", "numberblocks", "Numberblocks", 60, "2"}}));
    // SetInstance hands back the store it replaces, and dropping that result destroys the file's
    // store before the file is queried directly.
    plat::Prefs::SetInstance(plat::Prefs::InMemory());
    const auto tables = testing_support::QueryStrings(file, "SELECT name FROM sqlite_master WHERE type = 'table'");
    // The comparison is exact, so a working table left behind by the upgrade would show up as an
    // extra name.
    EXPECT_EQ(tables, (std::vector<std::string>{"prefs", "watch_history"}));
}

}  // namespace
