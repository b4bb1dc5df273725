// The app's files are replaced whole or not at all: each writer is killed by the system half-way through
// its write (a file-size limit), and the file it was replacing must still be the previous one, whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catalogue/ChannelListTransfer.h"
#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsManager.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdl/SdlDisplay.h"
#include "support/KillDuringWrite.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

namespace {

// A user list long enough that half of it is still a large write.
ChannelsDb LongUserList() {
    ChannelsDb db;
    for (int i = 0; i < 400; ++i) {
        auto item = std::make_shared<ChannelItem>();
        item->id = "chaine-" + std::to_string(i);
        item->name = std::string(100, 'n');
        item->url = "https://example.org/" + std::to_string(i);
        db.channels.push_back(item);
    }
    return db;
}

TEST(AppWritersTest, AKillHalfWayThroughAnyWriterLeavesThePreviousFileWhole) {
    testing_support::TempDir data;
    testing_support::ScopedSingletons singletons;
    singletons.UsePersistentFolder(data.Path());
    singletons.UseMemoryPrefs();
    data.Write(ChannelsManager::DEFAULT_USER_JSON, ChannelsDbFiles::ToJsonText(LongUserList()));  // to export

    plat::DisplayOptions options;
    options.headless = true;
    std::string error;
    auto display = plat::SdlDisplay::Create(options, &error);
    ASSERT_TRUE(display) << error;

    struct Writer {
        const char* name;
        std::filesystem::path target;
        std::function<void()> write;
    };
    const Writer writers[] = {
        {"user channel list", data / "other/channels_user.json",
         [&] {
             ChannelsDb db = LongUserList();
             ChannelsDbFiles::SaveDb(db, data / "other/channels_user.json", false);
         }},
        {"exported list", data / "export.json",
         [&] {
             std::string ignored;
             ChannelListTransfer::Export(data / "export.json", ignored);
         }},
        {"screenshot", data / "shot.png", [&] { display->SaveScreenshot((data / "shot.png").string()); }},
    };
    for (const Writer& writer : writers) {
        const std::string previous = "the previous " + std::string(writer.name);
        data.Write(std::filesystem::relative(writer.target, data.Path()).string(), previous);
        auto end = testing_support::RunKilledPastBytes(1000, writer.write);
        EXPECT_EQ(end, testing_support::WriteEnd::Killed) << writer.name;
        EXPECT_TRUE(plat::ReadAllText(writer.target) == previous) << writer.name << " left a damaged file";
    }
}

}  // namespace
