// DataFolders: the documents folder from the environment or the user's user-dirs.dirs, as
// xdg-user-dirs writes it, and the probe of an unwritable data folder.
#include <gtest/gtest.h>

#include <optional>

#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

namespace {

// Resolves the documents folder under a made-up HOME and configuration folder, then probes a
// writable and an unwritable data folder. Each table row sets up the variable and the file it
// needs, asks once and compares the path; the sources are tried in order, and home itself is the
// last resort.
TEST(DataFoldersTest, DocumentsComeFromTheEnvironmentThenUserDirsThenHome) {
    testing_support::TempDir home;
    struct Case {
        std::string name;
        std::optional<std::string> environment;  // XDG_DOCUMENTS_DIR
        std::optional<std::string> userDirs;     // the file's content
        std::filesystem::path expected;
    };
    // The first row fills both sources with different folders, so the result shows which one wins.
    // The rows with a relative or an unquoted value expect the bare home folder, not a path built
    // from the rejected text.
    const std::vector<Case> cases = {
        {"the environment first", "/srv/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/srv/docs"},
        {"the file under $HOME", std::nullopt,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents "
         "à moi\"\n",
         home / "Documents à moi"},
        {"an absolute path in the file", std::nullopt, "XDG_DOCUMENTS_DIR=\"/data/papiers\"\n", "/data/papiers"},
        {"a relative path is not taken", std::nullopt, "XDG_DOCUMENTS_DIR=\"papiers\"\n", home.Path()},
        {"no quotes is not taken", std::nullopt, "XDG_DOCUMENTS_DIR=$HOME/x\n", home.Path()},
        {"no file", std::nullopt, std::nullopt, home.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir config;
        // A new configuration folder for each row keeps the file of an earlier row from answering
        // for a later one.
        if (c.userDirs) plat::WriteAllBytes(config / "user-dirs.dirs", *c.userDirs);
        testing_support::ScopedEnv homeVariable("HOME", home.Path().string());
        testing_support::ScopedEnv configVariable("XDG_CONFIG_HOME", config.Path().string());
        // A null value stands for a variable that is not set, so that the machine's own setting
        // cannot decide the row.
        testing_support::ScopedEnv documents("XDG_DOCUMENTS_DIR", c.environment ? c.environment->c_str() : nullptr);
        EXPECT_EQ(plat::DataFolders::Documents(), c.expected);
    }
}

TEST(DataFoldersTest, AnUnwritableDataFolderIsToldWithTheReason) {
    testing_support::TempDir work;
    // A folder under a plain file cannot be made, even by root (the tests run as root in CI).
    const auto blocker = work.Write("un-fichier", "pas un dossier");
    std::string error;
    testing_support::ScopedSingletons singletons;
    singletons.UsePersistentFolder(work.Path());
    EXPECT_TRUE(plat::DataFolders::IsPersistentWritable(&error)) << error;
    // The probe has to remove its test file after a success, or it would stay among the user's
    // data.
    EXPECT_FALSE(std::filesystem::exists(work / ".write-probe"));
    singletons.UsePersistentFolder(blocker / "data");
    EXPECT_FALSE(plat::DataFolders::IsPersistentWritable(&error));
    // The system's own reason must reach the caller, here that a parent in the path is a plain
    // file.
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

}  // namespace
