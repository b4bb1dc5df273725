// The real tavolin binary, headless, against a content server whose every answer is a gzip bomb or an
// endless body: its memory stays bounded and the main scene comes with the content of the last sync.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "support/TempDir.h"
#include "support/servers/HostileServer.h"

using namespace std::chrono_literals;
using e2e::ReadFile;

namespace {

constexpr long kMostMemoryKb = 300 * 1024;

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

}  // namespace
