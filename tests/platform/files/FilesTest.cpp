// Whole-file helpers, atomic replacement, file times and the cache folder on real files in a temporary
// folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "support/KillDuringWrite.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

using testing_support::TempDir;
using testing_support::WriteEnd;

namespace {

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // The directory iterator gives no fixed order; sorting lets the callers compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Files, TextWithBomRoundTripsAndBomIsOnDisk) {
    TempDir dir;
    auto path = dir / "fr.txt";
    ASSERT_TRUE(plat::WriteTextUtf8WithBom(path, "Éveil\nZoo"));
    auto raw = plat::ReadAllBytes(path);
    ASSERT_TRUE(raw);
    ASSERT_GE(raw->size(), 3u);
    EXPECT_EQ((plat::Bytes{raw->begin(), raw->begin() + 3}), (plat::Bytes{0xEF, 0xBB, 0xBF}));
    // The three marker bytes are on disk but are not handed back as part of the text.
    EXPECT_EQ(plat::ReadAllText(path), "Éveil\nZoo");
}

TEST(Files, BytesRoundTripIncludingNulAndMissingFileReadsNothing) {
    TempDir dir;
    plat::Bytes bytes{0x00, 0xFF, 0x10, 0x00, 0x7F};
    ASSERT_TRUE(plat::WriteAllBytes(dir / "b.bin", bytes));
    EXPECT_EQ(plat::ReadAllBytes(dir / "b.bin"), bytes);
    EXPECT_FALSE(plat::ReadAllBytes(dir / "missing.bin"));
    EXPECT_FALSE(plat::ReadAllText(dir.Path()));  // a folder is not a file
}

TEST(Files, WriteIntoMissingFolderFailsWithReason) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(plat::WriteAllBytes(dir / "no/such/file", std::string_view("x"), &error));
    EXPECT_NE(error.find("no/such/file"), std::string::npos) << error;
    EXPECT_FALSE(plat::WriteAtomic(dir / "no/such/file", std::string_view("x"), &error));
    // The failed atomic write must not leave a temporary file or make the missing parents.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{});
}

TEST(Files, CreateFoldersMakesParentsAndRefusesAFile) {
    TempDir dir;
    EXPECT_TRUE(plat::CreateFolders(dir / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    // A folder that already exists counts as success, so callers may ask again without checking
    // first.
    EXPECT_TRUE(plat::CreateFolders(dir / "a/b/c"));
    auto file = dir.Write("plain", "x");
    EXPECT_FALSE(plat::CreateFolders(file));
    EXPECT_TRUE(plat::FileExists(file));
    // FileExists answers for plain files; a folder of that name gives false.
    EXPECT_FALSE(plat::FileExists(dir / "a"));
}

TEST(FilesAtomic, CreatesNewFileAndLeavesNoTransientFiles) {
    TempDir dir;
    ASSERT_TRUE(plat::WriteAtomic(dir / "BaseContent.json", std::string_view("{\"version\":1}")));
    EXPECT_EQ(plat::ReadAllText(dir / "BaseContent.json"), "{\"version\":1}");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"BaseContent.json"});
}

TEST(FilesAtomic, ReplacesExistingFileAndLeavesNoTransientFiles) {
    TempDir dir;
    // The old content is longer than the three new bytes, so a write that did not shorten the file
    // would leave a visible tail.
    auto path = dir.Write("BaseContent.json", "old content that is longer than the new one");
    plat::Bytes replacement{'n', 'e', 'w'};
    ASSERT_TRUE(plat::WriteAtomic(path, replacement));
    EXPECT_EQ(plat::ReadAllBytes(path), replacement);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"BaseContent.json"});
}

TEST(FilesAtomic, StaleTransientFilesFromAnInterruptedWriteAreCleared) {
    TempDir dir;
    auto path = dir.Write("m.json", "old");
    // Both neighbours already exist here, as after a write that was cut off. The new write has to
    // get past them and remove them, not fail on a name that is taken.
    dir.Write("m.json.tmp", "half written");
    dir.Write("m.json.bak", "older");
    ASSERT_TRUE(plat::WriteAtomic(path, std::string_view("new")));
    EXPECT_EQ(plat::ReadAllText(path), "new");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"m.json"});
}

TEST(FilesAtomic, StaleBackupIsClearedWhenTargetIsNew) {
    TempDir dir;
    // There is a backup but no target, so clearing the backup must not depend on an old file being
    // replaced.
    dir.Write("m.json.bak", "older");
    ASSERT_TRUE(plat::WriteAtomic(dir / "m.json", std::string_view("new")));
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"m.json"});
}

TEST(FilesAtomic, OtherHardLinkKeepsThePreviousContent) {
    // The target is swapped by rename, so a reader holding the old file still sees it whole.
    TempDir dir;
    auto path = dir.Write("a.json", "old");
    // The second name points to the same file data as the first. Writing in place would change
    // both names; a rename gives a.json new data and leaves the old data under reader-view.
    std::filesystem::create_hard_link(path, dir / "reader-view");
    ASSERT_TRUE(plat::WriteAtomic(path, std::string_view("new")));
    EXPECT_EQ(plat::ReadAllText(dir / "reader-view"), "old");
    EXPECT_EQ(plat::ReadAllText(path), "new");
}

// A process killed half-way through a replacement: the atomic writers leave the previous file whole (the
// half-written copy is only the temp file); a plain in-place write is the damage they prevent.
TEST(FilesAtomic, AKillHalfWayLeavesThePreviousFileWhole) {
    const std::string previous = "previous content, complete";
    // The new content is far longer than the old one and differs from its first byte, so a partial
    // write in place cannot pass for the previous file.
    const std::string next(4096, 'n');
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        bool keepsPrevious;
    };
    // WriteAllBytes is the counter-example: it writes straight into the target, so it is expected
    // to lose the old content. That also shows that the kill really lands in the middle of a
    // write.
    for (const Case& c :
         {Case{"WriteAtomic", [&](auto& p) { plat::WriteAtomic(p, next); }, true},
          Case{"WriteTextUtf8WithBom", [&](auto& p) { plat::WriteTextUtf8WithBom(p, next); }, true},
          Case{"WriteAllBytes", [&](auto& p) { plat::WriteAllBytes(p, next); }, false}}) {
        TempDir dir;
        auto path = dir.Write("kept.json", previous);
        // The limit is 4096 / 2 = 2048 bytes, so the writer dies with about half of the content
        // out. Asserting Killed matters: a writer that finished would make the comparison below
        // meaningless.
        ASSERT_EQ(testing_support::RunKilledPastBytes(next.size() / 2, [&] { c.write(path); }),
                  WriteEnd::Killed)
            << c.name;
        EXPECT_EQ(plat::ReadAllText(path) == previous, c.keepsPrevious) << c.name;
        if (c.keepsPrevious) {
            // The next ordinary write to the same path must succeed over the remains of the killed
            // one and clear them.
            ASSERT_TRUE(plat::WriteAtomic(path, std::string_view("after")));
            EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"kept.json"}) << "leftovers cleared";
        }
    }
}

TEST(FilesAtomic, LeftoversOfKilledWritesAreClearedAtTheNextStartAndNothingElse) {
    TempDir dir;
    const std::string previous = "previous content, complete";
    // Both this file and its .bak hold the previous content, so the backup is spare and can be
    // deleted.
    auto kept = dir.Write("Channels/UserContent.json", previous);
    // Killed while the temporary file was being written, and once after the previous file was linked aside.
    ASSERT_EQ(testing_support::RunKilledPastBytes(100, [&] { plat::WriteAtomic(kept, std::string(4096, 'n')); }),
              WriteEnd::Killed);
    dir.Write("Channels/UserContent.json.bak", previous);
    dir.Write("BaseContent.json.tmp", "half a manifest");
    // A backup whose file went missing comes back; the parent's and the browser's files stay.
    dir.Write("Channels/Images/alpha.png.bak", "alpha picture");
    // These three must survive: a name with no leftover ending, one ending in .backup and not
    // .bak, and a .tmp file in a subfolder that the top-level pass does not enter.
    dir.Write("notes.txt", "the parent's own");
    dir.Write("prefs.sqlite3.backup", "the settings' copy");
    dir.Write("browser-profile/Default/state.tmp", "the browser's own");

    // The flag chooses whether subfolders are entered. The first call stays at the top and clears
    // BaseContent.json.tmp, which is 1. The second goes through Channels and handles
    // UserContent.json.tmp, UserContent.json.bak and Images/alpha.png.bak, which is 3. A backup
    // that is put back counts like one that is deleted, so the sum is 4.
    EXPECT_EQ(plat::CleanAtomicWriteLeftovers(dir.Path(), false) +
                  plat::CleanAtomicWriteLeftovers(dir / "Channels", true),
              4);
    EXPECT_EQ(plat::ReadAllText(kept), previous);
    EXPECT_EQ(FileNames(dir / "Channels"), (std::vector<std::string>{"Images", "UserContent.json"}));
    // alpha.png was missing, so its backup is renamed back and not deleted; deleting it would lose
    // the last copy.
    EXPECT_EQ(FileNames(dir / "Channels" / "Images"), std::vector<std::string>{"alpha.png"});
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"Channels", "browser-profile", "notes.txt",
                                                               "prefs.sqlite3.backup"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "browser-profile" / "Default" / "state.tmp"));
}

TEST(FilesTimes, LastWriteTimeSetAndReadBackInUtc) {
    TempDir dir;
    auto path = dir.Write("m.json", "x");
    using namespace std::chrono;
    // Whole seconds are used, so the exact comparison below holds and the value also fits
    // st_mtime.
    auto remote = sys_days{2024y / March / 5} + 13h + 7min + 9s;
    ASSERT_TRUE(plat::SetLastWriteTimeUtc(path, remote));
    auto read = plat::GetLastWriteTimeUtc(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, remote);
    // The time is read again through stat, because a setter and a getter with the same wrong
    // offset would still agree with each other.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, system_clock::to_time_t(remote));  // the epoch seconds, not local time
    EXPECT_FALSE(plat::GetLastWriteTimeUtc(dir / "missing"));
    EXPECT_FALSE(plat::SetLastWriteTimeUtc(dir / "missing", remote));
}

TEST(DataFoldersCache, TheCacheFollowsTheOverrideThenXdgThenHome) {
    TempDir folder;
    testing_support::ScopedEnv home("HOME", folder.Path().string());
    {
        testing_support::ScopedEnv unset("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(plat::DataFolders::Cache(), folder.Path() / ".cache" / "tavolin");
        // This replaces the variable while the guard above is still alive; the guards end in
        // reverse order, so each puts back what it found.
        testing_support::ScopedEnv xdg("XDG_CACHE_HOME", (folder.Path() / "xdg").string());
        EXPECT_EQ(plat::DataFolders::Cache(), folder.Path() / "xdg" / "tavolin");
        // Asking for the path also creates the folder, so callers can write into it at once.
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "xdg" / "tavolin"));
    }
    testing_support::ScopedSingletons singletons;
    // With a persistent folder set, the cache moves inside it and neither HOME nor XDG_CACHE_HOME
    // has a say.
    singletons.UsePersistentFolder(folder.Path() / "own");
    EXPECT_EQ(plat::DataFolders::Cache(), folder.Path() / "own" / "cache")
        << "a run with a folder of its own";
}
