// The app's settings assets: the content server addresses the start-up scenes and the content sync
// read, from the command line or the built-in placeholder.
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "engine/core/Resources.h"
#include "remote/RemoteContentConfig.h"

namespace {

// Checks how a content server address becomes the addresses the app reads, first on AppSettings
// alone and then through RegisterAppSettings. Registering publishes a RemoteContentConfig asset
// and the current settings, and the tests read both back to see that they agree. Because the
// assets live in the shared Resources, they are cleared after each test.
class AppSettingsTest : public testing::Test {
protected:
    void TearDown() override { eng::Resources::Clear(); }
};

TEST_F(AppSettingsTest, ContentAddressesLieUnderTheServersContentFolder) {
    AppSettings settings;
    // No slash, one and two at the end must all give the same address, with a single slash before
    // the folder.
    for (const char* server :
         {"https://content.example", "https://content.example/", "https://content.example//"}) {
        settings.contentServerUrl = server;
        EXPECT_EQ(settings.ContentUrl("AppVersion.txt"),
                  "https://content.example/TavolinContent/AppVersion.txt")
            << server;
    }
}

TEST_F(AppSettingsTest, TheCommandLineServerReachesTheContentSync) {
    CommandLineOptions options;
    // The address is only compared as text; this test downloads nothing.
    options.contentServerUrl = "http://127.0.0.1:9";
    RegisterAppSettings(options);
    auto content = eng::Resources::Load<RemoteContentConfig>(RemoteContentConfig::ASSET_NAME);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->manifestUrl, "http://127.0.0.1:9/TavolinContent/BaseContent.json");
    EXPECT_EQ(content->mainSceneName, "MainApp");
    EXPECT_EQ(CurrentAppSettings().contentServerUrl, "http://127.0.0.1:9");
}

TEST_F(AppSettingsTest, WithoutAServerThePlaceholderIsUsed) {
    RegisterAppSettings(CommandLineOptions{});
    EXPECT_EQ(CurrentAppSettings().contentServerUrl, AppSettings::DEFAULT_CONTENT_SERVER);
    EXPECT_EQ(eng::Resources::Load<RemoteContentConfig>(RemoteContentConfig::ASSET_NAME)->manifestUrl,
              std::string(AppSettings::DEFAULT_CONTENT_SERVER) + "/TavolinContent/BaseContent.json");
}

}  // namespace
