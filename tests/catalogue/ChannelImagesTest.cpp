// Tests of channel thumbnails: local, web (cached under the address's SHA-1), file and relative
// sources, missing pictures, and paths that try to leave their folder.
#include <gtest/gtest.h>

#include "ChannelsManagerFixture.h"
#include "platform/crypto/Crypto.h"
#include "platform/image/ImageCodec.h"
#include "support/servers/NginxServer.h"

namespace {

// PNG bytes of a 2x2 picture of one colour, whose red value tells the files apart.
std::string PngOf(uint8_t red) {
    eng::Texture2D texture(2, 2);
    texture.SetPixels(std::vector<eng::Rgba8>(4, eng::Rgba8{red, 10, 20, 255}));
    std::vector<uint8_t> bytes;
    plat::ImageCodec::EncodePng(texture, bytes);
    return {bytes.begin(), bytes.end()};
}

// The fixed id "pic" shows up in the load message that the local picture test looks for.
std::shared_ptr<ChannelItem> ItemWithImage(std::string src) {
    auto item = std::make_shared<ChannelItem>();
    item->id = "pic";
    item->image.src = std::move(src);
    return item;
}

// A missing texture gives -1, which no colour byte can equal, so the case table below can use -1
// to mean that nothing loads.
int RedOf(const std::shared_ptr<eng::Texture2D>& texture) { return texture ? texture->GetPixel(0, 0).r : -1; }

class ChannelImagesTest : public ChannelsManagerFixture {
protected:
    // The channel list is written before StartManager runs, so it is in place when the manager
    // starts.
    void SetUp() override {
        persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
        manager = StartManager();
    }
    std::shared_ptr<eng::Texture2D> Load(const std::string& src) {
        return LoadImage(*manager, ItemWithImage(src));
    }

    // Set in SetUp, and set again by the restart test once the engine has been reset.
    ChannelsManager* manager = nullptr;
};

TEST_F(ChannelImagesTest, LocalPicturesComeFromThePersistentFolderBeforeTheReadOnlyOne) {
    persistent.Write("Channels/Images/a.png", PngOf(1));
    // Both folders hold a.png with different reds, so reading 1 proves the persistent copy won.
    // b.png exists only in the read-only folder, so reading 3 proves the fallback.
    readOnly.Write("Channels/Images/a.png", PngOf(2));
    readOnly.Write("Channels/Images/b.png", PngOf(3));
    EXPECT_EQ(RedOf(Load("local://Channels/Images/a.png")), 1);
    // The scheme matches in any letter case, and backslashes, even a leading one, count as
    // separators.
    EXPECT_EQ(RedOf(Load("LOCAL://\\Channels\\Images\\b.png")), 3);
    EXPECT_TRUE(engine.log().Contains("[Channels] Load image for 'pic': local://Channels/Images/a.png"));

    EXPECT_EQ(Load("local://Channels/Images/none.png"), nullptr);
    auto warnings = engine.log().Texts(eng::LogLevel::Warning);
    // One warning for the whole test: falling back to the read-only folder for b.png is no fault
    // and logs none. Only none.png, absent from both folders, is reported, under the last place
    // searched.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("[Channels] Read-only image missing: file://")) << warnings[0];
}

TEST_F(ChannelImagesTest, RelativeSourcesAreLookedUpUnderChannelsImages) {
    persistent.Write("Channels/Images/pic.png", PngOf(4));
    // Differs from the file above only in letter case, so the test needs a file system that tells
    // the two apart; otherwise red 5 would overwrite red 4.
    persistent.Write("channels/images/pic.png", PngOf(5));
    persistent.Write("x/y/pic.png", PngOf(6));
    // A source that doesn't start with Channels/Images, in any letter case, is cut down to its
    // file name: "x/y/pic.png" reads Channels/Images/pic.png (red 4) and not the decoy at x/y (red
    // 6). One that does start so keeps its path as spelled, hence red 5. The ftp address has no
    // scheme of its own here and is treated as relative.
    struct Case {
        std::string src;
        int red;
    } cases[] = {
        {"x/y/pic.png", 4},
        {"\\x\\pic.png", 4},
        {"channels/images/pic.png", 5},
        {"ftp://host/dir/pic.png", 4},
        {"pic.png", 4},
        {"Channels/Images/gone.png", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(RedOf(Load(c.src)), c.red) << c.src;
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Warning), 0u) << "a missing relative picture is silent";
}

TEST_F(ChannelImagesTest, AMissingRelativePictureDisablesTheItemOnlyWhenAsked) {
    auto item = ItemWithImage("Channels/Images/gone.png");
    EXPECT_EQ(LoadImage(*manager, item), nullptr);
    EXPECT_TRUE(item->enabled);
    // The same item is loaded again, so its change from enabled to disabled can only come from
    // this setting.
    manager->disableChannelIfImageMissing = true;
    EXPECT_EQ(LoadImage(*manager, item), nullptr);
    EXPECT_FALSE(item->enabled);
}

TEST_F(ChannelImagesTest, FileSourcesNameAnAbsolutePath) {
    auto picture = readOnly.Write("elsewhere/my pic.png", PngOf(7));
    EXPECT_EQ(RedOf(Load("file://" + picture.string())), 7);
    EXPECT_EQ(Load("file://" + (readOnly / "elsewhere/none.png").string()), nullptr);
    // An empty source and a null item both give no picture instead of an error.
    EXPECT_EQ(Load(""), nullptr);
    EXPECT_EQ(LoadImage(*manager, nullptr), nullptr);
}

TEST_F(ChannelImagesTest, PathsLeavingTheirFolderLoadNothing) {
    persistent.Write("Channels/secret.png", PngOf(8));
    readOnly.Write("secret.png", PngOf(9));
    // The last two sources both lead to Channels/secret.png, which exists, so a null result there
    // is a refusal and not a missing file. They stay inside the data folder, yet relative sources
    // may not leave Channels/Images.
    const char* sources[] = {"local://../" /* persistent's parent */,
                             "local://Channels/Images/../../../secret.png", "Channels/Images/../secret.png",
                             "Channels/Images/../../Channels/secret.png"};
    for (const char* src : sources) {
        // Cleared for each source, so the refusal found below belongs to this one.
        engine.log().Clear();
        EXPECT_EQ(Load(src), nullptr) << src;
        EXPECT_TRUE(
            engine.log().Contains(std::string("[Channels] Image path refused (leaves its folder): ") + src))
            << src;
    }
}

TEST_F(ChannelImagesTest, WebPicturesAreCachedUnderTheAddressSha1AndReadFromThereAfterARestart) {
    // Held by pointer so that the server can be stopped halfway through the test.
    auto server = std::make_unique<testing_support::NginxServer>();
    server->WriteFile("thumbs/t.png", PngOf(11));
    std::string url = server->Url("thumbs/t.png");
    auto cacheFile = persistent / "Channels/ImagesCache" / (ChannelsManager::Sha1(url) + ".png");

    EXPECT_EQ(RedOf(Load(url)), 11);
    ASSERT_TRUE(std::filesystem::exists(cacheFile));
    EXPECT_FALSE(engine.log().ContainsSubstring("[Channels] Hit cache: "));

    server.reset();  // from now on only the cache can answer
    // Stands for a restart: the engine is reset, a new scene loaded and a new manager started,
    // while the persistent folder keeps its cached file.
    eng::Engine::Reset();
    engine.LoadScene("Main again", [](eng::Scene&) {});
    manager = StartManager();
    EXPECT_EQ(RedOf(Load(url)), 11);
    EXPECT_TRUE(engine.log().Contains("[Channels] Hit cache: " + cacheFile.string()));
}

TEST_F(ChannelImagesTest, AFailedDownloadIsLoggedAndCachesNothing) {
    testing_support::NginxServer server;
    server.WriteFile("not-a-picture.png", "hello");
    // One address answers with an HTTP error, the other delivers a body that is no picture. Both
    // must end the same way: a cached "hello" would be found again at the next start instead of a
    // new download.
    for (const std::string& url : {server.StatusUrl(404), server.Url("not-a-picture.png")}) {
        engine.log().Clear();
        EXPECT_EQ(Load(url), nullptr) << url;
        auto warnings = engine.log().Texts(eng::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << url;
        // Only the start of the warning is compared, as the reason after the dash differs between
        // the two addresses.
        EXPECT_TRUE(warnings[0].starts_with("[Channels] Download failed: " + url + " - ")) << warnings[0];
        EXPECT_FALSE(std::filesystem::exists(persistent / "Channels/ImagesCache" /
                                             (ChannelsManager::Sha1(url) + ".png")));
    }
}

TEST(ChannelsManagerSha1Test, Sha1IsLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(ChannelsManager::Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The letter is two bytes in UTF-8, C3 A9, and it is those bytes that are hashed, not a code
    // point.
    EXPECT_EQ(ChannelsManager::Sha1("é"), plat::Sha1Hex(std::string_view("\xC3\xA9")));
}

}  // namespace
