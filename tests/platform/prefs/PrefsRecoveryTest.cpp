// The store file shared by two processes, and recovery from a damaged or unusable file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "support/LogCapture.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

using plat::Prefs;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Each process writes this many numbered keys and sets the shared key "last" just as often, which
// makes 300 changes per process.
constexpr int WRITES_PER_PROCESS = 150;

// Opens its own store on `file` and writes prefix + i = i for every i; true when every write
// reached the file (at once or, when the other process held the lock, a little later).
bool WriteMany(const std::filesystem::path& file, const std::string& prefix) {
    // The store is opened inside this function, so the child opens its own after the fork. An
    // SQLite connection must not be carried across a fork.
    auto prefs = Prefs::OpenFile(file);
    for (int i = 0; i < WRITES_PER_PROCESS; ++i) {
        // The results are ignored on purpose: false may only mean that the other process held the
        // lock. WaitUntilWritten at the end decides whether everything arrived.
        prefs->SetInt(prefix + std::to_string(i), i);
        prefs->SetString("last", prefix);
    }
    return prefs->WaitUntilWritten(std::chrono::seconds(10));
}

// Runs `body` in a forked child that starts when Release() is called; Wait() gives its exit code.
class ChildProcess {
public:
    // The body must return something usable as a bool: true becomes exit code 0, false becomes 1.
    // The fork happens in the constructor, so the child sees the test's variables as they were at
    // that point.
    template <typename Body>
    explicit ChildProcess(Body body) {
        // Without a pipe no child is started and _pid stays -1, which Wait() reports as -1.
        if (::pipe(_start) != 0) return;
        _pid = ::fork();
        // The child never leaves this branch. It ends through _exit, so it neither returns into
        // the test nor runs the destructors of the objects copied from the parent.
        if (_pid == 0) {
            ::close(_start[1]);
            char go = 0;
            // The read blocks until Release() sends its byte. The child has closed its own copy of
            // the write end, so if the parent ends without releasing it, the read gives 0 and the
            // body is skipped.
            bool released = ::read(_start[0], &go, 1) == 1;
            ::_exit(released && body() ? 0 : 1);
        }
        ::close(_start[0]);
    }
    // Call this once and before Wait(). Otherwise the child stays blocked in its read while the
    // parent waits for it to end.
    void Release() {
        char go = 'g';
        EXPECT_EQ(::write(_start[1], &go, 1), 1);
        ::close(_start[1]);
    }
    // Gives -1 when no child was started, when waitpid fails or when a signal killed the child, so
    // 0 can only mean that the body returned true or the child itself exited with 0.
    int Wait() {
        int status = 0;
        if (_pid <= 0 || ::waitpid(_pid, &status, 0) != _pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Index 0 is the reading end, used by the child, and index 1 the writing end, used by the
    // parent.
    int _start[2] = {-1, -1};
    pid_t _pid = -1;
};

// Compares file names only, not whole paths, and returns the matches in whatever order the folder
// lists them.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

}  // namespace

TEST(PrefsProcesses, TwoProcessesWritingAtOnceBothSucceed) {
    TempDir dir;
    auto file = dir / Prefs::FILE_NAME;
    ChildProcess child([&] { return WriteMany(file, "child."); });
    // The child is let go right before the parent begins its own writes, so that the two overlap.
    child.Release();
    EXPECT_TRUE(WriteMany(file, "parent."));
    // The child has to be finished before the file is read back, or some of its keys could still
    // be missing.
    ASSERT_EQ(child.Wait(), 0);

    auto prefs = Prefs::OpenFile(file);
    for (int i = 0; i < WRITES_PER_PROCESS; ++i) {
        // The default of -1 lies outside the written range, so key 0 with its value 0 is not
        // confused with a missing key.
        EXPECT_EQ(prefs->GetInt("child." + std::to_string(i), -1), i);
        EXPECT_EQ(prefs->GetInt("parent." + std::to_string(i), -1), i);
    }
    // Which process wrote last is not fixed, so either prefix is right.
    EXPECT_TRUE(prefs->GetString("last") == "child." || prefs->GetString("last") == "parent.");
}

TEST(PrefsProcesses, WriteIsOnDiskWhenItReturnsEvenIfTheProcessDiesAtOnce) {
    TempDir dir;
    auto file = dir / Prefs::FILE_NAME;
    ChildProcess child([&] {
        auto prefs = Prefs::OpenFile(file);
        // Only what SetString itself has written can survive, because the process ends straight
        // after it.
        bool ok = prefs->SetString("PinDoor.PIN", "stored");
        ::_exit(ok ? 0 : 1);  // no destructor, no close, no Save
        // Never reached; it gives the lambda the bool result that ChildProcess needs.
        return false;
    });
    child.Release();
    ASSERT_EQ(child.Wait(), 0);
    EXPECT_EQ(Prefs::OpenFile(file)->GetString("PinDoor.PIN"), "stored");
}

namespace {

// One starting file for a test loop. The name marks failures in the trace, and in the table-shape
// test it also selects which checks apply.
struct DamageCase {
    const char* name;
    std::string content;
};

std::string RealStoreWithOverwrittenPages() {
    TempDir source;
    auto file = source / "source.sqlite3";
    {
        // 400 values of 200 characters make 80000 characters, well beyond the 20000 bytes that are
        // overwritten at most. The block closes the store so that the file is complete when read.
        auto prefs = Prefs::OpenFile(file);
        for (int i = 0; i < 400; ++i) prefs->SetString("key." + std::to_string(i), std::string(200, 'v'));
        prefs->Save();
    }
    // An unreadable file gives an empty string, and the loop below then changes nothing because
    // its upper bound is 0.
    auto bytes = plat::ReadAllText(file).value_or("");
    // Keep the valid 100-byte header; overwrite the rest of the first page and the start of the next ones.
    for (size_t i = 100; i < std::min<size_t>(bytes.size(), 20000); ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

// A sound SQLite file made by these statements, as another program would leave it.
std::string SqliteFileMadeBy(const std::string& statements) {
    // The bytes are returned rather than the path because this folder belongs to the function;
    // each test writes them into a folder of its own.
    TempDir source;
    testing_support::WriteSqliteFile(source / "source.sqlite3", statements);
    return plat::ReadAllText(source / "source.sqlite3").value_or("");
}

}  // namespace

TEST(PrefsRecovery, DamagedFileIsLoggedMovedAsideAndReplacedByANewFileOfWhatCouldBeRead) {
    const DamageCase cases[] = {
        {"garbage", std::string(3000, '\x5A') + "not a database at all"},
        {"overwritten pages", RealStoreWithOverwrittenPages()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a fresh folder, so exactly one set-aside file can be expected.
        TempDir dir;
        auto file = dir.Write(Prefs::FILE_NAME, c.content);
        LogCapture capture;
        auto prefs = Prefs::OpenFile(file);

        auto errors = capture.Texts(eng::LogLevel::Error);
        // Exactly one error is allowed, and the check must stop the test on failure because
        // errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("[Prefs] Damaged preferences file"), std::string::npos) << errors[0];
        auto aside = FilesStartingWith(dir.Path(), std::string(Prefs::FILE_NAME) + ".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
        // The damaged file is moved unchanged: the set-aside copy equals the input byte for byte.
        EXPECT_EQ(plat::ReadAllText(aside[0]), c.content);
        EXPECT_TRUE(prefs->Repair().repaired);

        ASSERT_TRUE(prefs->SetInt("ScreenTime.Enabled", 1));
        prefs.reset();
        auto reopened = Prefs::OpenFile(file);
        EXPECT_EQ(reopened->GetInt("ScreenTime.Enabled"), 1);
        // Only the store that made the repair reports it. The replacement file opens normally, and
        // the error count below is still one.
        EXPECT_FALSE(reopened->Repair().repaired);
        EXPECT_EQ(capture.Count(eng::LogLevel::Error), 1u);
    }
}

namespace {

constexpr const char* OWN_PIN = "pbkdf2$the-parents-own-pin-hash";

// A store of many values and the parent's PIN, closed (so its backup copy is made), then the bytes
// of the page that holds the PIN overwritten.
std::filesystem::path StoreWithDamagedPinPage(const TempDir& dir) {
    auto file = dir / Prefs::FILE_NAME;
    {
        // The PIN is written between two groups of 200 keys. The values alone take 40000
        // characters, about ten pages of 4096 bytes, so most rows lie outside the page that gets
        // damaged.
        auto prefs = Prefs::OpenFile(file);
        for (int i = 0; i < 200; ++i) prefs->SetString("key." + std::to_string(i), std::string(100, 'v'));
        prefs->SetString("PinDoor.PIN", OWN_PIN);
        prefs->SetInt("ScreenTime.Enabled", 1);
        for (int i = 200; i < 400; ++i) prefs->SetString("key." + std::to_string(i), std::string(100, 'w'));
    }
    auto bytes = plat::ReadAllText(file).value_or("");
    // The PIN hash is stored as plain text, so its offset in the raw bytes shows which page to
    // damage.
    const size_t at = bytes.find(OWN_PIN);
    EXPECT_NE(at, std::string::npos);
    const size_t page = 4096;
    // Rounds down to the start of the page and leaves its first 8 bytes alone. An offset of 10000
    // is in page 2, so bytes 8200 to 12287 are overwritten.
    for (size_t i = at / page * page + 8; i < (at / page + 1) * page && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13);
    dir.Write(Prefs::FILE_NAME, bytes);
    return file;
}

}  // namespace

TEST(PrefsRecovery, DamagedPageLosesOnlyWhatTheBackupCopyCannotGiveBack) {
    TempDir dir;
    auto file = StoreWithDamagedPinPage(dir);
    // The backup was made when the helper closed its store. It has to be there before the next
    // open, which is where the repair takes place.
    ASSERT_TRUE(plat::FileExists(dir / "prefs.sqlite3.backup"));
    LogCapture capture;
    auto prefs = Prefs::OpenFile(file);

    EXPECT_EQ(prefs->GetString("PinDoor.PIN"), OWN_PIN);
    EXPECT_EQ(prefs->GetInt("ScreenTime.Enabled"), 1);
    // All 400 keys must be present, whether they came from the damaged file or from the backup.
    for (int i = 0; i < 400; ++i) EXPECT_TRUE(prefs->HasKey("key." + std::to_string(i))) << i;
    const auto& repair = prefs->Repair();
    EXPECT_TRUE(repair.repaired);
    EXPECT_TRUE(repair.backupTime.has_value());
    EXPECT_NE(std::find(repair.keysFromBackup.begin(), repair.keysFromBackup.end(), "PinDoor.PIN"),
              repair.keysFromBackup.end());
    // A page of 4096 bytes has room for at most 40 values of 100 characters, so one lost page
    // leaves well over 300 of the 402 keys.
    EXPECT_GT(repair.keysRecovered.size(), 300u) << "the rows of the sound pages are read back";
    prefs.reset();
    EXPECT_EQ(Prefs::OpenFile(file)->GetString("PinDoor.PIN"), OWN_PIN);
}

TEST(PrefsRecovery, DamagedPageWithoutBackupKeepsEveryReadableRow) {
    TempDir dir;
    auto file = StoreWithDamagedPinPage(dir);
    std::filesystem::remove(dir / "prefs.sqlite3.backup");
    auto prefs = Prefs::OpenFile(file);
    // With the backup gone, the recovered keys can only come from the damaged file itself.
    EXPECT_GT(prefs->Repair().keysRecovered.size(), 300u);
    EXPECT_FALSE(prefs->Repair().backupTime.has_value());
    EXPECT_FALSE(prefs->HasKey("PinDoor.PIN"));
}

TEST(PrefsRecovery, TableOfAnotherShapeIsMovedAsideAndItsFittingRowsKept) {
    // These are all sound SQLite files. What differs is the table: its columns, key type or index,
    // an added check or trigger, or a view in place of a table.
    const DamageCase cases[] = {
        {"prefs table of other columns",
         SqliteFileMadeBy("CREATE TABLE prefs (name TEXT, setting); INSERT INTO prefs VALUES ('key.1', 2)")},
        {"prefs key without a unique index",
         SqliteFileMadeBy("CREATE TABLE prefs (key TEXT, value); INSERT INTO prefs VALUES ('key.1', 2)")},
        {"prefs key of another type", SqliteFileMadeBy("CREATE TABLE prefs (key INTEGER PRIMARY KEY, value)")},
        {"prefs with a check",
         SqliteFileMadeBy("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value CHECK (value < 5)); "
                          "INSERT INTO prefs VALUES ('key.1', 2)")},
        {"prefs with a trigger",
         SqliteFileMadeBy("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value); "
                          "INSERT INTO prefs VALUES ('key.1', 2); CREATE TRIGGER no BEFORE INSERT ON prefs "
                          "BEGIN SELECT RAISE(ABORT, 'no'); END")},
        {"prefs as a view",
         SqliteFileMadeBy("CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, value); "
                          "INSERT INTO t VALUES ('key.1', 2); CREATE VIEW prefs AS SELECT * FROM t")},
        {"watch history with a trigger",
         SqliteFileMadeBy("CREATE TABLE watch_history (day TEXT NOT NULL, channel_id TEXT NOT NULL, "
                          "channel_name TEXT NOT NULL, seconds INTEGER NOT NULL, PRIMARY KEY (day, channel_id)); "
                          "CREATE TRIGGER no BEFORE INSERT ON watch_history BEGIN SELECT RAISE(ABORT, 'no'); END")},
        {"watch history of other columns", SqliteFileMadeBy("CREATE TABLE watch_history (day, seconds)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto file = dir.Write(Prefs::FILE_NAME, c.content);
        LogCapture capture;
        auto prefs = Prefs::OpenFile(file);
        EXPECT_TRUE(capture.ContainsSubstring("of another shape")) << c.name;
        // A table of another shape is not treated as damage: no error is logged and no ".damaged-"
        // file appears.
        EXPECT_EQ(capture.Count(eng::LogLevel::Error), 0u);
        EXPECT_TRUE(FilesStartingWith(dir.Path(), std::string(Prefs::FILE_NAME) + ".damaged-").empty());
        // The case's name decides whether its row can be kept. "prefs with a check" has none of
        // the four words, so key.1 must still be 2; "prefs as a view" is left out. Renaming a case
        // can change what is checked.
        const bool keyFits = std::string(c.name).find("other") == std::string::npos &&
                             std::string(c.name).find("another") == std::string::npos &&
                             std::string(c.name).find("view") == std::string::npos &&
                             std::string(c.name).find("watch") == std::string::npos;
        if (keyFits) {
            EXPECT_EQ(prefs->GetInt("key.1"), 2);
        }
        // The value 9 would break the CHECK (value < 5) of one case, and the trigger of another
        // would abort the insert. Success here and after reopening shows that neither is left in
        // the new table.
        EXPECT_TRUE(prefs->SetInt("ScreenTime.Enabled", 9));
        EXPECT_TRUE(prefs->WatchHistory().Add({{"20270101", "a", "A", 10}}, "20260101"));
        prefs.reset();
        auto reopened = Prefs::OpenFile(file);
        EXPECT_EQ(reopened->GetInt("ScreenTime.Enabled"), 9);
        EXPECT_EQ(reopened->WatchHistory().RowsFrom("20260101").size(), 1u);
    }
}

TEST(PrefsRecovery, SecondDamageInTheSameSecondGetsItsOwnAsideName) {
    TempDir dir;
    LogCapture capture;
    for (int round = 0; round < 2; ++round) {
        // Puts garbage over the new file the first round left behind. That store was a temporary,
        // closed at the end of its statement, so each round starts from a damaged file.
        dir.Write(Prefs::FILE_NAME, "garbage " + std::to_string(round) + std::string(2000, '#'));
        Prefs::OpenFile(dir / Prefs::FILE_NAME);
    }
    // If both rounds used the same name, the second would replace the first and only one file
    // would be found.
    EXPECT_EQ(FilesStartingWith(dir.Path(), std::string(Prefs::FILE_NAME) + ".damaged-").size(), 2u);
}

TEST(PrefsRecovery, UnusableLocationFallsBackToMemoryAndKeepsWorking) {
    TempDir dir;
    // An ordinary file stands where a folder is needed, so neither the store nor its parent folder
    // can be created below it.
    auto blocker = dir.Write("not-a-folder", "x");
    LogCapture capture;
    auto prefs = Prefs::OpenFile(blocker / Prefs::FILE_NAME);
    ASSERT_EQ(capture.Count(eng::LogLevel::Error), 1u);
    EXPECT_TRUE(capture.ContainsSubstring("preferences are kept in memory only"));
    // False because nothing reaches a file, yet the value is readable for as long as this store
    // lives.
    EXPECT_FALSE(prefs->SetString("Tavolin.Language", "fr"));
    EXPECT_EQ(prefs->GetString("Tavolin.Language"), "fr");
    EXPECT_EQ(plat::ReadAllText(blocker), "x");
}
