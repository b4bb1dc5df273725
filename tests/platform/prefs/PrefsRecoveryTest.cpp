// The store file shared by two processes, and recovery from a damaged or unusable file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"
#include "support/LogCapture.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

using plat::Prefs;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Puts the store file through concurrent writers, sudden process death, damaged content and an
// impossible location. The process tests fork a child that waits on a pipe, so that the parent
// decides when it starts, and then reopen the file to see what was really stored. The recovery
// tests plant a bad file, open it while capturing the log, and check three things together: one
// error, the old bytes kept under another name, and a new store that works.
constexpr int WRITES_PER_PROCESS = 150;

// Opens its own store on `file` and writes prefix + i = i for every i; true when every write succeeded.
bool WriteMany(const std::filesystem::path& file, const std::string& prefix) {
    auto prefs = Prefs::OpenFile(file);
    bool ok = true;
    for (int i = 0; i < WRITES_PER_PROCESS; ++i) {
        // The call stands before "&& ok" so that it still runs after an earlier failure; the other
        // way round, the first failure would skip all later writes.
        ok = prefs->SetInt(prefix + std::to_string(i), i) && ok;
        // Both processes keep overwriting this one key, while the numbered keys never clash.
        ok = prefs->SetString("last", prefix) && ok;
    }
    return ok;
}

// Runs `body` in a forked child that starts when Release() is called; Wait() gives its exit code.
class ChildProcess {
public:
    // The fork happens right here, so build the child before the parent opens a store: a SQLite
    // connection must not be carried across a fork. The child leaves by _exit, which keeps it from
    // running the rest of the test program.
    template <typename Body>
    explicit ChildProcess(Body body) {
        // With no pipe, _pid stays -1 and Wait reports -1.
        if (::pipe(_start) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(_start[1]);
            char go = 0;
            // Blocks until Release sends its byte. If the pipe closes without one, read returns 0
            // and the child exits with 1, never running the body.
            bool released = ::read(_start[0], &go, 1) == 1;
            ::_exit(released && body() ? 0 : 1);
        }
        ::close(_start[0]);
    }
    void Release() {
        char go = 'g';
        EXPECT_EQ(::write(_start[1], &go, 1), 1);
        ::close(_start[1]);
    }
    // Gives -1 when there is no child to wait for or when a signal killed it, so neither can pass
    // for an exit code, which is 0 or more.
    int Wait() {
        int status = 0;
        if (_pid <= 0 || ::waitpid(_pid, &status, 0) != _pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int _start[2] = {-1, -1};
    pid_t _pid = -1;
};

// Looks at the folder itself, not below it, and returns entries in no particular order.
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
    // Capturing by reference works because the forked child has its own copy of the parent's
    // memory.
    ChildProcess child([&] { return WriteMany(file, "child."); });
    child.Release();
    EXPECT_TRUE(WriteMany(file, "parent."));
    // The child must have ended before the file is read back, or some of its writes could still be
    // to come.
    ASSERT_EQ(child.Wait(), 0);

    auto prefs = Prefs::OpenFile(file);
    for (int i = 0; i < WRITES_PER_PROCESS; ++i) {
        // Written values start at 0, so the default of -1 can only mean a lost key.
        EXPECT_EQ(prefs->GetInt("child." + std::to_string(i), -1), i);
        EXPECT_EQ(prefs->GetInt("parent." + std::to_string(i), -1), i);
    }
    // Which process wrote last depends on timing; either value will do, but not a missing or mixed
    // one.
    EXPECT_TRUE(prefs->GetString("last") == "child." || prefs->GetString("last") == "parent.");
}

TEST(PrefsProcesses, WriteIsOnDiskWhenItReturnsEvenIfTheProcessDiesAtOnce) {
    TempDir dir;
    auto file = dir / Prefs::FILE_NAME;
    // The body exits by itself while the store is still open, so ChildProcess never sees its
    // return value; the return only gives the lambda its bool type.
    ChildProcess child([&] {
        auto prefs = Prefs::OpenFile(file);
        bool ok = prefs->SetString("PinDoor.PIN", "stored");
        ::_exit(ok ? 0 : 1);  // no destructor, no close, no Save
        return false;
    });
    child.Release();
    ASSERT_EQ(child.Wait(), 0);
    EXPECT_EQ(Prefs::OpenFile(file)->GetString("PinDoor.PIN"), "stored");
}

namespace {

struct DamageCase {
    const char* name;
    std::string content;
};

// 400 values of 200 characters make at least 80,000 bytes, so the overwritten range, which ends at
// 20,000, covers several pages and leaves the rest. The inner scope closes the store before its
// bytes are read.
std::string RealStoreWithOverwrittenPages() {
    TempDir source;
    auto file = source / "source.sqlite3";
    {
        auto prefs = Prefs::OpenFile(file);
        for (int i = 0; i < 400; ++i) prefs->SetString("key." + std::to_string(i), std::string(200, 'v'));
        prefs->Save();
    }
    auto bytes = plat::ReadAllText(file).value_or("");
    // Keep the valid 100-byte header; overwrite the rest of the first page and the start of the next ones.
    for (size_t i = 100; i < std::min<size_t>(bytes.size(), 20000); ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

// A sound SQLite file made by these statements, as another program would leave it.
std::string SqliteFileMadeBy(const std::string& statements) {
    TempDir source;
    testing_support::WriteSqliteFile(source / "source.sqlite3", statements);
    return plat::ReadAllText(source / "source.sqlite3").value_or("");
}

}  // namespace

TEST(PrefsRecovery, DamagedFileIsLoggedMovedAsideAndReplacedByAFreshStore) {
    // The first two are broken as databases; the other four are sound SQLite files whose "prefs"
    // has the wrong shape. Several hold "key.1", which would show up below if the old content were
    // still in use.
    const DamageCase cases[] = {
        {"garbage", std::string(3000, '\x5A') + "not a database at all"},
        {"overwritten pages", RealStoreWithOverwrittenPages()},
        {"prefs table of other columns",
         SqliteFileMadeBy("CREATE TABLE prefs (name TEXT, setting); INSERT INTO prefs VALUES ('key.1', 2)")},
        {"prefs key without a unique index",
         SqliteFileMadeBy("CREATE TABLE prefs (key TEXT, value); INSERT INTO prefs VALUES ('key.1', 2)")},
        {"prefs key of another type",
         SqliteFileMadeBy("CREATE TABLE prefs (key INTEGER PRIMARY KEY, value)")},
        {"prefs as a view",
         SqliteFileMadeBy("CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, value); "
                          "INSERT INTO t VALUES ('key.1', 2); CREATE VIEW prefs AS SELECT * FROM t")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto file = dir.Write(Prefs::FILE_NAME, c.content);
        LogCapture capture;
        auto prefs = Prefs::OpenFile(file);

        auto errors = capture.Texts(eng::LogLevel::Error);
        // ASSERT, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("[Prefs] Damaged or unreadable preferences file"), std::string::npos)
            << errors[0];
        auto aside = FilesStartingWith(dir.Path(), std::string(Prefs::FILE_NAME) + ".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
        // The old file is moved byte for byte, so nothing in it is lost.
        EXPECT_EQ(plat::ReadAllText(aside[0]), c.content);

        EXPECT_FALSE(prefs->HasKey("key.1"));
        ASSERT_TRUE(prefs->SetInt("ScreenTime.Enabled", 1));
        // Closes the store so that the next open reads the file afresh. The error count of 1 after
        // it shows that the replacement is itself accepted as sound.
        prefs.reset();
        EXPECT_EQ(Prefs::OpenFile(file)->GetInt("ScreenTime.Enabled"), 1);
        EXPECT_EQ(capture.Count(eng::LogLevel::Error), 1u);
    }
}

TEST(PrefsRecovery, SecondDamageInTheSameSecondGetsItsOwnAsideName) {
    TempDir dir;
    LogCapture capture;
    for (int round = 0; round < 2; ++round) {
        dir.Write(Prefs::FILE_NAME, "garbage " + std::to_string(round) + std::string(2000, '#'));
        // The returned store is dropped at once, so it is closed before the next round overwrites
        // the file.
        Prefs::OpenFile(dir / Prefs::FILE_NAME);
    }
    EXPECT_EQ(FilesStartingWith(dir.Path(), std::string(Prefs::FILE_NAME) + ".damaged-").size(), 2u);
}

TEST(PrefsRecovery, UnusableLocationFallsBackToMemoryAndKeepsWorking) {
    TempDir dir;
    // A plain file stands where a folder is needed, so neither the folder nor the store can be
    // created.
    auto blocker = dir.Write("not-a-folder", "x");
    LogCapture capture;
    auto prefs = Prefs::OpenFile(blocker / Prefs::FILE_NAME);
    ASSERT_EQ(capture.Count(eng::LogLevel::Error), 1u);
    EXPECT_TRUE(capture.ContainsSubstring("preferences are kept in memory only"));
    ASSERT_TRUE(prefs->SetString("Tavolin.Language", "fr"));
    EXPECT_EQ(prefs->GetString("Tavolin.Language"), "fr");
    // The file in the way is neither replaced nor moved aside.
    EXPECT_EQ(plat::ReadAllText(blocker), "x");
}
