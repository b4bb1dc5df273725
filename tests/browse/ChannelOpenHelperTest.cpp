// ChannelOpenHelper: a channel's address goes to the system browser (a stand-in xdg-open on PATH
// that writes what it was given); no channel or a blank address asks nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "browse/ChannelOpenHelper.h"
#include "engine/core/Log.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

namespace {

class ChannelOpenHelperTest : public ::testing::Test {
protected:
    ChannelOpenHelperTest() {
        auto script = temp.Write(
            "bin/xdg-open",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$OPENED.tmp\"\nmv \"$OPENED.tmp\" \"$OPENED\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::shared_ptr<ChannelItem> Channel(const std::string& url) {
        auto item = std::make_shared<ChannelItem>();
        item->url = url;
        return item;
    }
    // What the stand-in browser was given, once it has run.
    std::string Opened() {
        testing_support::WaitUntil([&] { return std::filesystem::exists(opened); }, std::chrono::seconds(10));
        std::ifstream file(opened);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testing_support::TempDir temp;
    std::filesystem::path opened = temp / "opened.txt";
    std::string path = (temp / "bin").string() + ":" + std::getenv("PATH");
    testing_support::ScopedEnv pathEnv{"PATH", path};
    testing_support::ScopedEnv openedEnv{"OPENED", opened.string()};
};

TEST_F(ChannelOpenHelperTest, TheChannelsAddressGoesToTheSystemBrowser) {
    ASSERT_TRUE(ChannelOpenHelper::OpenChannelUrl(Channel("  https://www.youtube.com/@Alphablocks ")));
    EXPECT_EQ(Opened(), "https://www.youtube.com/@Alphablocks\n");
}

TEST_F(ChannelOpenHelperTest, NoChannelOrABlankAddressAsksNothing) {
    EXPECT_FALSE(ChannelOpenHelper::OpenChannelUrl(nullptr));
    EXPECT_FALSE(ChannelOpenHelper::OpenChannelUrl(Channel("")));
    EXPECT_FALSE(ChannelOpenHelper::OpenChannelUrl(Channel("   ")));
    EXPECT_FALSE(std::filesystem::exists(opened));
}

}  // namespace
