// Drawing at 1280 x 720 headless, in software: the UI gallery and the main screen, each drawn whole
// through the fast paths and through triangles only (the ratio of the pair is the fast paths' gain),
// and engine frames of the main screen as they happen — idle (nothing drawn), a scroll step of the
// channel list, a caret-sized blink drawn inside its damage rectangle, and a web page's captured
// frame changing under invisible touch-blocking panels, as while a video plays. A screen of channel
// names, Latin only or in mixed scripts (emoji, Japanese, Arabic, Hebrew), drawn whole, and laid out
// again and drawn (shaping served from the font's memory of each name).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/UiGalleryScene.h"
#include "app/mainscene/MainScene.h"
#include "browse/ChannelListView.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RedrawTracker.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "platform/files/DataFolders.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/webview/WebPageFactory.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/TempDir.h"

using namespace eng;

namespace {

std::unique_ptr<plat::SdlDisplay> OpenDisplay() {
    Engine::Reset();
    Time::SetClock(std::make_shared<ManualClock>());
    Screen::Reset();
    plat::DisplayOptions options;
    options.headless = true;
    auto display = plat::SdlDisplay::Create(options);
    if (display) display->InstallHooks();
    return display;
}

// A headless display with the gallery loaded and one frame run, so meshes and glyphs are built.
std::unique_ptr<plat::SdlDisplay> OpenGallery() {
    auto display = OpenDisplay();
    if (!display) return nullptr;
    SceneManager::RegisterScene("UiGallery", BuildUiGalleryScene);
    SceneManager::LoadSceneNow("UiGallery");
    Engine::RunFrame();
    return display;
}

// The main screen with the bundled channels listed; web pages are fakes.
struct MainScreen {
    testing_support::TempDir persistent;
    std::unique_ptr<plat::SdlDisplay> display;

    bool Open() {
        display = OpenDisplay();
        if (!display) return false;
        plat::WebPageFactory::SetCreator([] {
            return Task<std::shared_ptr<plat::IWebPage>>::FromResult(std::make_shared<plat::FakeWebPage>());
        });
        plat::DataFolders::SetPersistentOverride(persistent.Path());
        plat::DataFolders::SetReadOnlyOverride(std::string(TAVOLIN_SOURCE_DIR) + "/assets");
        plat::Prefs::SetInstance(plat::Prefs::InMemory());
        SceneManager::RegisterScene("MainApp", BuildMainScene);
        SceneManager::LoadSceneNow("MainApp");
        for (int frame = 0; frame < 600; ++frame) {
            Engine::RunFrame();
            auto* list = FindObjectOfType<ChannelListView>();
            if (list && !list->VisibleItems().empty()) break;
        }
        for (int frame = 0; frame < 10; ++frame) Engine::RunFrame();
        return FindObjectOfType<ChannelListView>() != nullptr;
    }

    ~MainScreen() {
        Engine::Reset();
        display.reset();
        plat::WebPageFactory::ResetCreator();
        plat::Prefs::SetInstance(nullptr);
        plat::DataFolders::ClearOverrides();
    }
};

void DrawWhole(benchmark::State& state, plat::SdlDisplay& display, bool fastPaths) {
    display.GetRenderer().SetFastPaths(fastPaths);
    for (auto _ : state) display.DrawFrame();
    display.GetRenderer().SetFastPaths(true);
}

void BM_GalleryDrawnWhole(benchmark::State& state) {
    auto display = OpenGallery();
    if (!display) return state.SkipWithError("no display");
    DrawWhole(state, *display, state.range(0) != 0);
    Engine::Reset();
}
BENCHMARK(BM_GalleryDrawnWhole)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MainScreenDrawnWhole(benchmark::State& state) {
    MainScreen screen;
    if (!screen.Open()) return state.SkipWithError("no main screen");
    DrawWhole(state, *screen.display, state.range(0) != 0);
}
BENCHMARK(BM_MainScreenDrawnWhole)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MainScreenIdleFrame(benchmark::State& state) {
    MainScreen screen;
    if (!screen.Open()) return state.SkipWithError("no main screen");
    int drawnBefore = RedrawTracker::FramesDrawn();
    for (auto _ : state) Engine::RunFrame();
    state.counters["drawn"] = RedrawTracker::FramesDrawn() - drawnBefore;
}
BENCHMARK(BM_MainScreenIdleFrame)->Unit(benchmark::kMillisecond);

void BM_MainScreenScrollFrame(benchmark::State& state) {
    MainScreen screen;
    if (!screen.Open()) return state.SkipWithError("no main screen");
    ScrollView* scroll = FindObjectOfType<ChannelListView>()->scrollRect.Get();
    if (!scroll) return state.SkipWithError("the channel list has no scroll view");
    int frame = 0;
    for (auto _ : state) {
        // Sweeps the list from top to bottom and back over 240 frames.
        scroll->SetVerticalNormalizedPosition(
            0.5f + 0.5f * std::cos(static_cast<float>(frame++) * 3.14159265f / 120));
        Engine::RunFrame();
    }
}
BENCHMARK(BM_MainScreenScrollFrame)->Unit(benchmark::kMillisecond);

void BM_MainScreenCaretFrame(benchmark::State& state) {
    MainScreen screen;
    if (!screen.Open()) return state.SkipWithError("no main screen");
    // A 2 x 24 caret over the channel list, blinking on every frame.
    auto* list = FindObjectOfType<ChannelListView>();
    SceneObject* object = SceneObject::CreateWith<RectTransform>("Caret", list->GetTransform());
    auto* rect = static_cast<RectTransform*>(object->GetTransform());
    rect->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, Vector2::zero, {2, 24});
    auto* caret = object->AddComponent<Image>();
    caret->SetColor(Color::black);
    for (int frame = 0; frame < 3; ++frame) Engine::RunFrame();
    bool shown = true;
    for (auto _ : state) {
        shown = !shown;
        caret->SetTint({1, 1, 1, shown ? 1.0f : 0.0f});
        Engine::RunFrame();
    }
    std::optional<Rect> damage = RedrawTracker::LastDamage();
    state.counters["damage_px"] = damage ? damage->width * damage->height : -1;
}
BENCHMARK(BM_MainScreenCaretFrame)->Unit(benchmark::kMillisecond);

// Forty names in two columns of twenty rows, 26 units high, as the channel list shows them.
std::vector<Text*> BuildNames(bool mixedScripts) {
    static const char* const latin[] = {"Licorne magique", "Les petits chats", "Dessins animés", "Comptines",
                                        "Histoires du soir"};
    static const char* const mixed[] = {"Licorne 🦄 magique", "ねこ 日本のうた", "قصص الأطفال",
                                        "שירים לילדים", "Dessins 🎨 مرسوم"};
    auto* canvas = SceneObject::CreateWith<RectTransform>("Canvas")->AddComponent<Canvas>();
    std::vector<Text*> labels;
    for (int i = 0; i < 40; ++i) {
        SceneObject* object = SceneObject::CreateWith<RectTransform>("Name", canvas->GetTransform());
        static_cast<RectTransform*>(object->GetTransform())
            ->SetPlacement(Vector2::zero, Vector2::zero, Vector2::zero,
                           {static_cast<float>(40 + 620 * (i / 20)), static_cast<float>(20 + 34 * (i % 20))},
                           {600, 30});
        auto* label = object->AddComponent<Text>();
        label->SetFontSize(24);
        label->SetColor(Color::black);
        label->SetText(std::string(mixedScripts ? mixed[i % 5] : latin[i % 5]) + " " + std::to_string(i));
        labels.push_back(label);
    }
    return labels;
}

void BM_NamesDrawnWhole(benchmark::State& state) {
    auto display = OpenDisplay();
    if (!display) return state.SkipWithError("no display");
    BuildNames(state.range(0) != 0);
    Engine::RunFrame();
    for (auto _ : state) display->DrawFrame();
    Engine::Reset();
}
BENCHMARK(BM_NamesDrawnWhole)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NamesLaidOutAndDrawn(benchmark::State& state) {
    auto display = OpenDisplay();
    if (!display) return state.SkipWithError("no display");
    std::vector<Text*> labels = BuildNames(state.range(0) != 0);
    Engine::RunFrame();
    for (auto _ : state) {
        for (Text* label : labels) label->SetVerticesDirty();
        Engine::RunFrame();
        display->DrawFrame();
    }
    Engine::Reset();
}
BENCHMARK(BM_NamesLaidOutAndDrawn)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 1280 x 640 captured frame (the X server's order, in memory the texture shows in place) changing on
// every frame below the toolbar, with two invisible mask panels over it.
void BM_PageFrameUnderMasks(benchmark::State& state) {
    MainScreen screen;
    if (!screen.Open()) return state.SkipWithError("no main screen");
    // A canvas of its own over the screen, its units the screen's pixels, as the web panel's are.
    SceneObject* root = SceneObject::CreateWith<RectTransform>("PagePanel");
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->FitToScreen();
    canvas->sortingOrder = 100;
    auto place = [&](const char* name, Rect area) {
        SceneObject* object = SceneObject::CreateWith<RectTransform>(name, root->GetTransform());
        static_cast<RectTransform*>(object->GetTransform())
            ->SetPlacement(Vector2::zero, Vector2::zero, Vector2::zero, area.Position(), area.Size());
        return object;
    };
    constexpr int width = 1280, height = 640;
    auto frame = std::make_shared<Texture2D>();
    place("Page", {0, 0, width, height})->AddComponent<RawImage>()->SetTexture(frame);
    place("MaskBottom", {0, 0, width, 93})->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    place("MaskRight", {width - 93, 0, 93, height})->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    std::shared_ptr<Rgba8[]> memory[2];
    for (int i = 0; i < 2; ++i) {
        memory[i] = std::shared_ptr<Rgba8[]>(new Rgba8[width * height]);
        for (int p = 0; p < width * height; ++p)
            memory[i][p] = {static_cast<uint8_t>(p + i), static_cast<uint8_t>(p >> 8), 90, 0};
    }
    const int uploadsBefore = screen.display->GetRenderer().UploadCount();
    int shown = 0;
    for (auto _ : state) {
        frame->Share(width, height, memory[shown++ % 2], PixelOrder::Bgrx);
        Engine::RunFrame();
    }
    // 0 when the frame goes straight from its memory to the target, 1 when it is uploaded first.
    state.counters["uploads_per_frame"] =
        static_cast<double>(screen.display->GetRenderer().UploadCount() - uploadsBefore) / shown;
}
BENCHMARK(BM_PageFrameUnderMasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
