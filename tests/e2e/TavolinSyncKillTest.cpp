// The real binary's content sync killed (SIGKILL) among its pictures, against nginx with ETags: the
// previous manifest and no validator are left, so the next start fetches the manifest again and
// puts every picture in place.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"

using namespace std::chrono_literals;
using e2e::ReadFile;

namespace {

constexpr const char* ETAG_KEY = "Tavolin.Manifest.ETag";
const std::filesystem::path SAMPLE_PICTURE =
    std::filesystem::path(TAVOLIN_BINARY_DIR) / "content" / "TavolinContent" / "images" / "pbs_kids.png";

// Two channels: one picture served at once, one under the server's silent location (it never
// answers until the file is written there).
std::string ManifestFor(const testing_support::NginxServer& server) {
    return R"({"schema": 1, "version": 7, "channels": [
      {"id": "alpha", "name": "Alpha", "url": "https://alpha.example/", "category": "Apprendre",
       "image": {"src": ")" +
           server.Url("img/alpha.png") + R"("}},
      {"id": "beta", "name": "Beta", "url": "https://beta.example/", "category": "Apprendre",
       "image": {"src": ")" +
           server.SilentUrl() + R"(beta.png"}}]})";
}

std::string StoredEtag(const std::filesystem::path& data) {
    if (!std::filesystem::exists(data / plat::Prefs::FILE_NAME)) return "";
    return plat::Prefs::OpenFile(data / plat::Prefs::FILE_NAME)->GetString(ETAG_KEY);
}

}  // namespace

TEST(TavolinSyncKillTest, ASyncKilledAmongItsPicturesRunsAgainAtTheNextStart) {
    testing_support::NginxServer server;
    const std::string manifest = ManifestFor(server);
    server.WriteFile("TavolinContent/BaseContent.json", manifest);
    server.WriteFile("img/alpha.png", ReadFile(SAMPLE_PICTURE));
    testing_support::TempDir folder;
    const auto data = folder / "data";
    const auto images = data / "Channels" / "Images";
    const std::vector<std::string> arguments{e2e::TavolinBinary(), "--headless", "--data-dir", data.string(),
                                             "--content-server", server.BaseUrl()};

    {
        e2e::ChildProcess app(arguments, {"SDL_VIDEODRIVER=dummy"}, (folder / "first.txt").string());
        ASSERT_TRUE(app.started());
        // The first picture is in place, the second is on its way: the sync is in its picture phase.
        ASSERT_TRUE(e2e::WaitUntil([&] { return std::filesystem::exists(images / "alpha.png"); }, 30s))
            << ReadFile(folder / "first.txt");
        app.Signal(SIGKILL);
        app.WaitForExit(10s);
    }
    const std::string firstLog = ReadFile(folder / "first.txt");
    ASSERT_EQ(firstLog.find("[App] Scène MainApp construite."), std::string::npos)
        << "killed before the sync ended" << firstLog;
    EXPECT_EQ(StoredEtag(data), "") << "no validator for a manifest whose pictures are not all in place";
    EXPECT_NE(ReadFile(data / "BaseContent.json"), manifest);
    EXPECT_FALSE(std::filesystem::exists(images / "beta.png"));

    server.WriteFile("silent/beta.png", ReadFile(SAMPLE_PICTURE));
    {
        e2e::ChildProcess app(arguments, {"SDL_VIDEODRIVER=dummy"}, (folder / "second.txt").string());
        ASSERT_TRUE(app.started());
        const bool reached = e2e::WaitUntil(
            [&] { return ReadFile(folder / "second.txt").find("[App] Scène MainApp construite.") != std::string::npos; },
            60s);
        app.Signal(SIGTERM);
        ASSERT_EQ(app.WaitForExit(20s), 0) << ReadFile(folder / "second.txt");
        ASSERT_TRUE(reached) << ReadFile(folder / "second.txt");
    }
    EXPECT_EQ(ReadFile(data / "BaseContent.json"), manifest);
    EXPECT_EQ(ReadFile(images / "beta.png"), ReadFile(SAMPLE_PICTURE));
    EXPECT_NE(StoredEtag(data), "");
    const auto requests = server.RequestedUris();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& uri) { return uri.find("BaseContent.json") != std::string::npos; }),
              2)
        << "the manifest is fetched again in full at the second start";
}
