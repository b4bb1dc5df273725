// The stored settings stay in force through a full disk, a read-only folder and a lock held by
// another process; the changes made meanwhile are kept and written once the file takes them again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "support/LogCapture.h"
#include "support/SmallFileSystem.h"
#include "support/SqliteLockHolder.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using plat::Prefs;
using plat::PrefsWriteFault;
using plat::WatchTimeRow;
using testing_support::LogCapture;
using testing_support::SmallFileSystem;
using testing_support::TempDir;

namespace {

// ExpectHistory looks for this row's seconds. A later Add for the same day and channel adds to it:
// 1500 plus 60 gives the 1560 the full-disk test expects.
const WatchTimeRow WATCHED{"20270102", "numberblocks", "Numberblocks", 1500};

// A parent's settings: own PIN, a spent allowance, the PIN lock, a day of history.
void StoreParentSettings(const std::filesystem::path& file) {
    // The store lives only inside this function, so it is closed on return and each test then
    // meets a finished file with no open connection. A failing ASSERT leaves only this helper, not
    // the calling test.
    auto prefs = Prefs::OpenFile(file);
    ASSERT_TRUE(prefs->SetString("PinDoor.PIN", "pbkdf2$own-pin-hash"));
    ASSERT_TRUE(prefs->SetInt("ScreenTime.Enabled", 1));
    ASSERT_TRUE(prefs->SetFloat("ScreenTime.UsedSeconds", 3600.0f));
    ASSERT_TRUE(prefs->SetInt("PinGuard.LockedUntil", 1893456000));
    ASSERT_TRUE(prefs->WatchHistory().Add({WATCHED}, "20261001"));
}

// Called right after opening, and in the full-disk test again after failed writes and after
// reopening, so the same four values are compared at each stage.
void ExpectParentSettings(const Prefs& prefs) {
    EXPECT_EQ(prefs.GetString("PinDoor.PIN"), "pbkdf2$own-pin-hash");
    EXPECT_EQ(prefs.GetInt("ScreenTime.Enabled"), 1);
    EXPECT_EQ(prefs.GetFloat("ScreenTime.UsedSeconds"), 3600.0f);
    EXPECT_EQ(prefs.GetInt("PinGuard.LockedUntil"), 1893456000);
}

// The size check comes first and returns on failure, because reading rows[0] of an empty result
// would be undefined.
void ExpectHistory(Prefs& prefs, std::int64_t seconds) {
    auto rows = prefs.WatchHistory().RowsFrom("20261001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].seconds, seconds);
}

// Counts the direct entries of the folder without going into subfolders; a folder inside it would
// count as one entry too.
std::size_t FilesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

}  // namespace

TEST(PrefsFaults, FullDiskKeepsTheStoredValuesAndWritesTheChangesOnceThereIsRoom) {
    // The disk is small so that Fill() has little to use up, yet large enough for the parent's
    // settings, which have to be stored before it is filled.
    SmallFileSystem disk(256 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    auto file = disk.Path() / Prefs::FILE_NAME;
    StoreParentSettings(file);
    disk.Fill();

    // Capturing starts before the store opens, so messages from opening, failed writes and closing
    // are all included.
    LogCapture capture;
    {
        // The inner block destroys this store before the log is checked and the file reopened. The
        // values read at the end therefore come from the file, not from this object's memory.
        auto prefs = Prefs::OpenFile(file);
        ExpectParentSettings(*prefs);
        ExpectHistory(*prefs, 1500);
        // Big enough that it cannot go into the space a deleted page leaves.
        EXPECT_FALSE(prefs->SetString("Channels.Note", std::string(64 * 1024, 'n')));
        // Add reports that nothing reached the file, yet the 60 seconds count at once: the history
        // read below gives 1500 + 60 = 1560.
        EXPECT_FALSE(prefs->WatchHistory().Add({{"20270102", "numberblocks", "Numberblocks", 60}}, "20261001"));
        EXPECT_EQ(prefs->WriteFault(), PrefsWriteFault::DiskFull);
        EXPECT_EQ(prefs->GetString("Channels.Note").size(), 64u * 1024);
        ExpectHistory(*prefs, 1560);
        ExpectParentSettings(*prefs);

        disk.Free();
        // No setter is called after the space is freed, so the pending changes must be written by
        // the store itself, within five seconds.
        EXPECT_TRUE(prefs->WaitUntilWritten(5s));
        EXPECT_EQ(prefs->WriteFault(), PrefsWriteFault::None);
    }
    // A full disk must not be mistaken for a damaged file, which would get the stored settings
    // moved aside.
    EXPECT_FALSE(capture.ContainsSubstring("Damaged"));
    EXPECT_TRUE(capture.ContainsSubstring("the disk is full"));
    auto reopened = Prefs::OpenFile(file);
    ExpectParentSettings(*reopened);
    ExpectHistory(*reopened, 1560);
    EXPECT_EQ(reopened->GetString("Channels.Note").size(), 64u * 1024);
}

TEST(PrefsFaults, ReadOnlyFolderIsReadAsItIsAndNeverMoved) {
    SmallFileSystem disk(1024 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    auto file = disk.Path() / Prefs::FILE_NAME;
    StoreParentSettings(file);
    const auto before = plat::ReadAllText(file);
    // The folder turns read-only only after the settings are stored and closed; the other way
    // round there would be nothing to read.
    ASSERT_TRUE(disk.SetReadOnly(true));

    LogCapture capture;
    {
        auto prefs = Prefs::OpenFile(file);
        ExpectParentSettings(*prefs);
        ExpectHistory(*prefs, 1500);
        // False means the change is not in the file yet. The next line shows that reads already
        // give the new value.
        EXPECT_FALSE(prefs->SetInt("ScreenTime.Enabled", 0));
        EXPECT_EQ(prefs->GetInt("ScreenTime.Enabled"), 0);
        EXPECT_EQ(prefs->WriteFault(), PrefsWriteFault::ReadOnly);
        ASSERT_TRUE(disk.SetReadOnly(false));
        EXPECT_TRUE(prefs->WaitUntilWritten(5s));
    }
    EXPECT_FALSE(capture.ContainsSubstring("Damaged"));
    EXPECT_TRUE(capture.ContainsSubstring("its values are used as they are"));
    auto reopened = Prefs::OpenFile(file);
    // The default of -1 tells a stored 0 from a missing key, so this passes only if the change
    // from 1 to 0 was written.
    EXPECT_EQ(reopened->GetInt("ScreenTime.Enabled", -1), 0);
    EXPECT_EQ(reopened->GetString("PinDoor.PIN"), "pbkdf2$own-pin-hash");
    EXPECT_TRUE(before.has_value());
}

TEST(PrefsFaults, LockOfAnotherProcessDefersTheWriteWithoutWaitingForIt) {
    TempDir dir;
    auto file = dir / Prefs::FILE_NAME;
    StoreParentSettings(file);
    // The lock is taken after the settings are stored, as those first writes need the file free.
    // It stays held until Release() below.
    testing_support::SqliteLockHolder holder(file);
    ASSERT_TRUE(holder.Locked());

    LogCapture capture;
    {
        auto prefs = Prefs::OpenFile(file);
        ExpectParentSettings(*prefs);
        ExpectHistory(*prefs, 1500);
        // The new hash is kept in memory while the lock is held, and the fault names the lock as
        // the reason. After the release it is written without a second SetString.
        EXPECT_FALSE(prefs->SetString("PinDoor.PIN", "pbkdf2$new-pin-hash"));
        EXPECT_EQ(prefs->WriteFault(), PrefsWriteFault::Locked);
        EXPECT_EQ(prefs->GetString("PinDoor.PIN"), "pbkdf2$new-pin-hash");
        holder.Release();
        EXPECT_TRUE(prefs->WaitUntilWritten(5s));
    }
    EXPECT_FALSE(capture.ContainsSubstring("Damaged"));
    EXPECT_EQ(Prefs::OpenFile(file)->GetString("PinDoor.PIN"), "pbkdf2$new-pin-hash");
    // A set-aside copy or a leftover journal would make the count three. The store opened on the
    // line above is a temporary and is already closed here.
    EXPECT_EQ(FilesIn(dir.Path()), 2u) << "the file and its backup copy, nothing set aside";
}

TEST(PrefsFaults, ReadingBackRangeChecksTheValues) {
    TempDir dir;
    auto file = dir / Prefs::FILE_NAME;
    {
        // Plain SQLite is used so that the file can hold values the store's typed setters could
        // not be given, such as integers wider than an int.
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
        sqlite3_exec(connection,
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);"
                     "INSERT INTO prefs VALUES ('big', 9223372036854775807), ('small', -4294967296),"
                     " ('huge', 1e300), ('ok', 7);"
                     "CREATE TABLE watch_history (day TEXT NOT NULL, channel_id TEXT NOT NULL, "
                     "channel_name TEXT NOT NULL, seconds INTEGER NOT NULL, PRIMARY KEY (day, channel_id));"
                     "INSERT INTO watch_history VALUES ('20270101', 'a', 'A', 9223372036854775807),"
                     " ('20270101', 'b', 'B', -50), ('2027-1-1', 'c', 'C', 10), ('20270101', 'd', 'D', 'many');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(connection);
    }
    auto prefs = Prefs::OpenFile(file);
    EXPECT_EQ(prefs->GetInt("big", -1), -1);
    // -4294967296 is -2^32, and its low 32 bits are all zero. Cutting it to an int would give 0,
    // so getting the default shows that the range is checked first.
    EXPECT_EQ(prefs->GetInt("small", -1), -1);
    // 1e300 is far above the largest float, about 3.4e38, so the default comes back instead of
    // infinity.
    EXPECT_EQ(prefs->GetFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(prefs->GetInt("ok"), 7);
    // Seconds are held between 0 and 86400, the length of a day: the huge value becomes 86400 and
    // -50 becomes 0. The row with the text 'many' is dropped. So is '2027-1-1', although as text
    // it sorts after the start day.
    const std::vector<WatchTimeRow> expected{{"20270101", "a", "A", 86400}, {"20270101", "b", "B", 0}};
    EXPECT_EQ(prefs->WatchHistory().RowsFrom("20000101"), expected);
    // Adding 100 to a full day still leaves 86400, so the limit holds for sums as well as for
    // values read from the file.
    ASSERT_TRUE(prefs->WatchHistory().Add({{"20270101", "a", "A", 100}}, "20000101"));
    EXPECT_EQ(prefs->WatchHistory().RowsFrom("20270101")[0].seconds, 86400);
}
