// AppShell: folders, scene registration and the paced frame loop.
#include "app/AppShell.h"
#include "app/ListTransferCommand.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>

#include "app/AppSettings.h"
#include "app/Scenes.h"
#include "catalogue/ChannelListTransfer.h"
#include "editing/WebViewScreenshotter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/webview/WebViewSettings.h"
#include "platform/webview/chromium/ChromiumBackend.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
// With nothing scheduled the loop still runs a frame this often, for behaviours that poll in Update.
constexpr double kIdleFrameSeconds = 0.1;
// The smallest window the landscape layout is made for.
constexpr int kMinWindowWidth = 1024;
constexpr int kMinWindowHeight = 720;

// SIGTERM and SIGINT end the app through this flag, which the loop reads (SDL is told to leave them
// alone: a close request may be ignored by the kiosk, a signal never is).
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// What writes killed in an earlier run left in the data folder: its top level and the channels'
// files (the browser's profile keeps its own files).
void CleanLeftoversOfKilledWrites() {
    const auto data = plat::DataFolders::Persistent();
    const int cleared =
        plat::CleanAtomicWriteLeftovers(data, false) + plat::CleanAtomicWriteLeftovers(data / "Channels", true);
    if (cleared > 0) eng::Log::Info("[App] Restes d’écritures interrompues nettoyés : " + std::to_string(cleared));
}

void CatchStopSignals() {
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
}
}  // namespace

AppShell::AppShell(CommandLineOptions options) : _options(std::move(options)) {}
AppShell::~AppShell() = default;

bool AppShell::ConfigureFolders() {
    // Absolute folders: the subsystems turn them into file:// addresses.
    if (!_options.dataDir.empty())
        plat::DataFolders::SetPersistentOverride(std::filesystem::absolute(_options.dataDir));
    if (!_options.assetsDir.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(_options.assetsDir, error)) {
            eng::Log::Error("[App] Dossier des données en lecture seule introuvable : " + _options.assetsDir);
            return false;
        }
        plat::DataFolders::SetReadOnlyOverride(std::filesystem::absolute(_options.assetsDir));
    }
    eng::Log::Debug("[App] tavolin " TAVOLIN_VERSION);
    eng::Log::Debug("[App] Données : " + plat::DataFolders::Persistent().string());
    eng::Log::Debug("[App] Données en lecture seule : " + plat::DataFolders::ReadOnly().string());
    std::string reason;
    if (!plat::DataFolders::IsPersistentWritable(&reason))
        eng::Log::Error("[App] Dossier des données non inscriptible : " +
                        plat::DataFolders::Persistent().string() + " (" + reason +
                        ") ; les réglages et les chaînes ne seront pas gardés.");
    return true;
}

// A window, or with --headless an off-screen surface of the same size.
bool AppShell::OpenDisplay() {
    plat::DisplayOptions display;
    display.headless = _options.headless;
    display.window.width = _options.width;
    display.window.height = _options.height;
    display.window.fullscreen = _options.fullscreen;
    // The layout is landscape: below this it would crowd.
    display.window.minWidth = kMinWindowWidth;
    display.window.minHeight = kMinWindowHeight;
    std::string error;
    _display = plat::SdlDisplay::Create(display, &error);
    if (!_display) {
        eng::Log::Error(error);
        return false;
    }
    _display->InstallHooks();
    CatchStopSignals();
    return true;
}

bool AppShell::WriteScreenshot() {
    if (_options.screenshotPath.empty()) return true;
    std::string error;
    if (_display->SaveScreenshot(_options.screenshotPath, &error)) return true;
    eng::Log::Error("[App] Capture d'écran impossible : " + error);
    return false;
}

// Settings every web view and capture reads: before the first scene, so before any web view starts.
void AppShell::ConfigureServices() {
    RegisterAppSettings(_options);
    plat::WebViewSettings::SetAutoplay(true);
    // In a window, pages are read from the browser's own windows: a playing video costs about
    // half of what its headless screencast does.
    plat::WebViewSettings::SetPrivateDisplay(!_options.headless);
    // In a window, the first tap on a channel finds the browser started and a page ready.
    plat::WebViewSettings::SetPagePrewarm(!_options.headless);
    if (!_options.browserPath.empty()) plat::WebViewSettings::SetBrowserExecutable(_options.browserPath);
    plat::SdlDisplay* display = _display.get();
    WebViewScreenshotter::screenCapture = [display] { return display->GetRenderer().Capture(); };
}

int AppShell::Run() {
    eng::Log::SetStderrLevel(_options.logLevel);
    if (!ConfigureFolders()) return 1;
    CleanLeftoversOfKilledWrites();
    ChannelListTransfer::FinishInterruptedImport();
    if (WantsListTransfer(_options)) return RunListTransfer(_options);
    if (!OpenDisplay()) return 1;
    eng::MainThread::BindToCurrentThread();
    ConfigureServices();
    RegisterScenes();
    std::string start = _options.sceneName.empty() ? StartSceneName() : _options.sceneName;
    if (!eng::SceneManager::HasScene(start)) {
        eng::Log::Error("[App] Scène de départ inconnue : " + start);
        return 2;
    }
    eng::SceneManager::LoadSceneNow(start);
    RunFrames();
    bool written = WriteScreenshot();
    eng::Engine::Reset();
    plat::ChromiumBackend::Instance().Shutdown();
    // The shutdown fails the browser's pending requests; the work that queued is never to run.
    eng::MainThread::Clear();
    WebViewScreenshotter::screenCapture = nullptr;
    _display.reset();
    return written ? 0 : 1;
}

void AppShell::RunFrames() {
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    for (int frame = 0; _options.frames < 0 || frame < _options.frames; ++frame) {
        auto frameStart = Clock::now();
        int drawnBefore = _display->FramesDrawn();
        eng::Engine::RunFrame();
        if (eng::Engine::IsQuitRequested() || plat::Device::IsQuitRequested() || stopRequested) break;
        if (_options.headless) continue;
        // Windowed: a frame that showed nothing new while work is ready (an await that just ended,
        // posted work) is followed at once, as headless; while something moves, the next frame comes
        // one display period after this one began, or sooner when input or posted work (a browser
        // reply, a captured page frame) wakes the loop, so a chain of replies does not wait a period
        // at each step; when nothing is due, the loop sleeps until input or the next scheduled work.
        if (_display->FramesDrawn() == drawnBefore && eng::Engine::HasWorkReadyNow()) continue;
        auto nextFrame = frameStart + period;
        double idle = std::min(eng::Engine::SecondsUntilNextWork(), kIdleFrameSeconds);
        double untilFrame = std::chrono::duration<double>(nextFrame - Clock::now()).count();
        _display->WaitForInput(std::max(idle, untilFrame));
    }
}
