// The start-up chain (version check, translations, content sync) against a server that is silent for
// some of its files, on the manual clock: a silent server holds start-up back by the network budget
// and no more, and the pauses of the screens before (up-to-date panel, translations) leave the
// budget whole for the steps after them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "app/StartupScenes.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/net/WebRequestPump.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"

namespace {

using namespace std::chrono_literals;

const std::filesystem::path kAssets = TAVOLIN_SOURCE_DIR "/assets";
constexpr const char* kSyncGaveUp = "[BootstrapUpdater] HTTP échec: Time budget used up.";

struct ServedFile {
    std::string asset, servedAs;
};
struct Case {
    std::string name;
    std::vector<ServedFile> answered;  // every other content file stays unanswered
    double pauses;                     // the fixed waits of the screens on the way
};

class StartupBudgetTest : public ::testing::TestWithParam<Case> {
protected:
    StartupBudgetTest() {
        singletons.UseMemoryPrefs();
        singletons.UseFolders(persistent.Path(), kAssets);
        eng::Log::SetStderrEnabled(false);
        // The budget follows the manual clock; a zero slice keeps each frame from also waiting on the
        // silent sockets in real time.
        plat::WebRequestPump::Instance().SetFrameSlice(0ms);
    }
    ~StartupBudgetTest() override {
        plat::WebRequestPump::Instance().SetFrameSlice(plat::WebRequestPump::DEFAULT_FRAME_SLICE);
        eng::Resources::Clear();
        eng::Log::SetStderrEnabled(true);
    }

    void Answer(const std::vector<ServedFile>& files) {
        for (const auto& [asset, servedAs] : files) {
            auto bytes = plat::ReadAllBytes(kAssets / asset);
            ASSERT_TRUE(bytes) << asset;
            server.WriteFile("silent/TavolinContent/" + servedAs, std::string(bytes->begin(), bytes->end()));
        }
    }

    // Runs the chain from the version check; the clock time at which the main scene came, or -1.
    double StartUp() {
        CommandLineOptions options;
        options.contentServerUrl = server.Url("silent");
        RegisterAppSettings(options);
        eng::SceneManager::RegisterScene(scenes::TRANSLATIONS, BuildTranslationsScene);
        eng::SceneManager::RegisterScene(scenes::CONTENT_SYNC, BuildContentSyncScene);
        eng::SceneManager::RegisterScene(scenes::MAIN, [](eng::Scene&) {});
        const double start = eng::Time::RealtimeSinceStartup();
        engine.LoadScene(scenes::BOOT, BuildBootScene);
        auto mainShown = [] {
            eng::Scene* scene = eng::SceneManager::GetActiveScene();
            return scene && scene->Name() == scenes::MAIN;
        };
        if (!engine.RunUntilReal(mainShown, 60)) return -1;
        return eng::Time::RealtimeSinceStartup() - start;
    }

    testing_support::NginxServer server;
    testing_support::TempDir persistent;
    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
};

TEST_P(StartupBudgetTest, ASilentServerHoldsStartUpBackByTheBudgetWhateverThePausesBefore) {
    const double budget = AppSettings().startupNetworkBudgetSeconds;
    Answer(GetParam().answered);

    const double startUp = StartUp();

    ASSERT_GE(startUp, 0) << "the main scene never came";
    EXPECT_TRUE(engine.log().Contains(kSyncGaveUp));
    EXPECT_GE(startUp - GetParam().pauses, budget);
    EXPECT_LE(startUp - GetParam().pauses, budget + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Servers, StartupBudgetTest,
                         ::testing::Values(Case{"EverythingSilent", {}, 0.3},
                                           Case{"OnlyTheContentSilent",
                                                {{"AppVersion.txt", "AppVersion.txt"},
                                                 {"i18n_fallback.json", "tavolin_translate.json"}},
                                                1.3}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
