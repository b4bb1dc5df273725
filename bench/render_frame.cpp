// Drawing the UI gallery headless at 1280 x 720: one frame drawn from the draw list, a whole
// engine frame (layout included), and engine frames while the 200-row list scrolls.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/UiGalleryScene.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/ui/ScrollView.h"
#include "platform/sdl/SdlDisplay.h"

using namespace eng;

namespace {

// A headless display with the gallery loaded and one frame run, so meshes and glyphs are built.
std::unique_ptr<plat::SdlDisplay> OpenGallery() {
    Engine::Reset();
    Time::SetClock(std::make_shared<ManualClock>());
    Screen::Reset();
    plat::DisplayOptions options;
    options.headless = true;
    auto display = plat::SdlDisplay::Create(options);
    if (!display) return nullptr;
    display->InstallHooks();
    SceneManager::RegisterScene("UiGallery", BuildUiGalleryScene);
    SceneManager::LoadSceneNow("UiGallery");
    Engine::RunFrame();
    return display;
}

void CloseGallery(std::unique_ptr<plat::SdlDisplay> display) {
    Engine::Reset();
    display.reset();
}

void BM_DrawGalleryFrame(benchmark::State& state) {
    auto display = OpenGallery();
    if (!display) return state.SkipWithError("no display");
    for (auto _ : state) display->DrawFrame();
    CloseGallery(std::move(display));
}
BENCHMARK(BM_DrawGalleryFrame)->Unit(benchmark::kMillisecond);

void BM_GalleryEngineFrame(benchmark::State& state) {
    auto display = OpenGallery();
    if (!display) return state.SkipWithError("no display");
    for (auto _ : state) Engine::RunFrame();
    CloseGallery(std::move(display));
}
BENCHMARK(BM_GalleryEngineFrame)->Unit(benchmark::kMillisecond);

void BM_GalleryFrameWhileScrolling(benchmark::State& state) {
    auto display = OpenGallery();
    if (!display) return state.SkipWithError("no display");
    auto* scroll = FindObjectOfType<ScrollView>();
    if (!scroll) return state.SkipWithError("the gallery has no scroll list");
    int frame = 0;
    for (auto _ : state) {
        // Sweeps the list from top to bottom and back over 240 frames.
        scroll->set_verticalNormalizedPosition(
            0.5f + 0.5f * std::cos(static_cast<float>(frame++) * 3.14159265f / 120));
        Engine::RunFrame();
    }
    CloseGallery(std::move(display));
}
BENCHMARK(BM_GalleryFrameWhileScrolling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
