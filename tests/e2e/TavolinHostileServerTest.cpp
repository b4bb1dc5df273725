// The real tavolin binary against hostile content servers: headless, with every answer a gzip bomb or an
// endless body, its memory stays bounded and the main scene comes with the content of the last sync; in
// a window, a refused picture is named on the start-up screen.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ChildProcess.h"
#include "support/TempDir.h"
#include "support/servers/HostileServer.h"
#include "support/servers/NginxServer.h"

using namespace std::chrono_literals;
using e2e::ReadFile;

namespace {

// The app needs about 60 MB here; a body held whole would take gigabytes. AddressSanitizer's shadow
// memory and quarantine multiply what the same run keeps resident, so its bound is scaled.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostMemoryKb = 4 * 150 * 1024;
#else
constexpr long kMostMemoryKb = 150 * 1024;
#endif

// The peak resident size of a running process, from /proc (0 when it cannot be read).
long PeakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return 0;
}

// Runs the app headless on `dataDir` until the main scene has composed its list; returns its log, with
// the peak memory in `peakKb`.
std::string RunUntilTheMainScene(const std::filesystem::path& dataDir, const std::string& contentServer,
                                 const std::filesystem::path& log, long& peakKb) {
    e2e::ChildProcess app({e2e::TavolinBinary(), "--headless", "--data-dir", dataDir.string(),
                           "--content-server", contentServer},
                          {"SDL_VIDEODRIVER=dummy"}, log.string());
    EXPECT_TRUE(app.started());
    const bool reached = e2e::WaitUntil(
        [&] { return ReadFile(log).find("[Channels] Composed DB: base=10") != std::string::npos; }, 60s);
    peakKb = PeakMemoryKb(app.pid());
    app.Signal(SIGTERM);
    EXPECT_EQ(app.WaitForExit(20s), 0) << ReadFile(log);
    EXPECT_TRUE(reached) << ReadFile(log);
    return ReadFile(log);
}

TEST(TavolinHostileServerTest, BombsAndEndlessBodiesLeaveMemoryBoundedAndThePreviousContent) {
    using Answer = testing_support::HostileServer::Answer;
    testing_support::HostileServer hostile;
    testing_support::TempDir folder;
    const auto data = folder / "data";
    const std::filesystem::path published = std::filesystem::path(TAVOLIN_BINARY_DIR) / "content";
    long peakKb = 0;
    RunUntilTheMainScene(data, "file://" + published.string(), folder / "first.txt", peakKb);
    const std::string installed = ReadFile(data / "BaseContent.json");
    ASSERT_EQ(installed, ReadFile(published / "TavolinContent" / "BaseContent.json"));

    for (Answer answer : {Answer::GzipBomb, Answer::EndlessBody}) {
        const std::string server = hostile.Url(answer);
        SCOPED_TRACE(server);
        const std::string log = RunUntilTheMainScene(data, server, folder / "hostile.txt", peakKb);
        ::testing::Test::RecordProperty(answer == Answer::GzipBomb ? "bombPeakKb" : "endlessPeakKb", peakKb);
        EXPECT_GT(peakKb, 0);
        EXPECT_LT(peakKb, kMostMemoryKb) << "peak memory " << peakKb << " kB";
        EXPECT_NE(log.find("Manifest trop gros, ignoré ("), std::string::npos) << log;
        EXPECT_NE(log.find("Fichier de version trop gros, ignoré: "), std::string::npos) << log;
        EXPECT_NE(log.find("[i18n] Remote content not JSON (or too big)"), std::string::npos) << log;
        EXPECT_EQ(ReadFile(data / "BaseContent.json"), installed);
    }
}

class StartupStatusWindowTest : public e2e::AppWindowTest {};

TEST_F(StartupStatusWindowTest, ARefusedPictureIsNamedOnTheStartUpScreen) {
    testing_support::NginxServer server;
    // The second picture never comes, so the line about the first stays up until the sync gives up.
    server.WriteFile("TavolinContent/BaseContent.json",
                     R"({"version": 2, "channels": [
                       {"id": "a", "name": "A", "url": "https://example.org/a", "image": {"src": "page.png"}},
                       {"id": "b", "name": "B", "url": "https://example.org/b", "image": {"src": ")" +
                         server.SilentUrl() + R"(late.png"}}]})");
    server.WriteFile("TavolinContent/page.png", "<html>maintenance</html>");
    ASSERT_TRUE(app.Start({"--content-server", server.BaseUrl()})) << app.Log();
    ASSERT_TRUE(app.WaitForLog("[BootstrapUpdater] Image refusée: page.png (not a PNG or JPEG image)", 30s))
        << app.Log();
    // The line stays until the silent picture's request times out, far later than this.
    const bool shown = app.ShowsAll({"Image refusée: page.png", "0/2"}, 12s);
    app.Keep("startup_image_refused.png");
    ASSERT_EQ(app.Stop(), 0) << app.Log();
    EXPECT_TRUE(shown) << app.ReadScreen();
    EXPECT_FALSE(std::filesystem::exists(app.Data() / "Channels" / "Images" / "page.png"));
}

}  // namespace
