// The Chromium web view: cold start to the first frame of a local page, a warm load of a second
// page (as the app opens it and as the page starts it, each with and without its navigations held
// for the containment policy), what the hold adds to a load measured side by side, and screencast
// frames per second while a page animates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "platform/files/DataFolders.h"
#include "platform/webview/chromium/ChromiumBackend.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"
#include "webview/NavigationGate.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto DEADLINE = std::chrono::seconds(20);

// The pages, and the data folder that holds the browser profile, for every benchmark.
struct WebViewSetup {
    testing_support::NginxServer server;
    testing_support::TempDir data;
    std::string first, second, animated;

    WebViewSetup() {
        plat::DataFolders::SetPersistentOverride(data.Path());
        eng::MainThread::BindToCurrentThread();
        first = Page("first.html", "<title>First</title><body style='background:#3a7'>first</body>");
        second = Page("second.html", "<title>Second</title><body style='background:#a73'>second</body>");
        animated = Page("animated.html",
                        "<style>@keyframes spin{to{transform:rotate(360deg)}}"
                        "div{width:200px;height:200px;background:#37a;animation:spin 1s linear "
                        "infinite}</style><div></div>");
    }
    std::string Page(const std::string& name, const std::string& html) {
        server.WriteFile(name, "<!doctype html>" + html);
        return server.Url(name);
    }
};

WebViewSetup& Setup() {
    static WebViewSetup setup;
    return setup;
}

// Runs engine frames (which pump the browser) until the condition holds.
void RunFramesUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + DEADLINE;
    while (!done()) {
        if (Clock::now() > deadline) throw std::runtime_error("the browser did not answer in time");
        eng::Engine::RunFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // frame pacing
    }
}

std::shared_ptr<plat::ChromiumWebPage> NewPage() {
    auto task = plat::ChromiumBackend::Instance().CreatePage();
    RunFramesUntil([&] { return task.IsDone(); });
    return task.Result();
}

void LoadAndWait(plat::ChromiumWebPage& page, const std::string& url) {
    bool loaded = false;
    auto listener =
        page.LoadProgressChanged.AddListener([&](float progress) { loaded = loaded || progress == 1.0f; });
    page.LoadUrl(url);
    RunFramesUntil([&] { return loaded; });
    page.LoadProgressChanged.RemoveListener(listener);
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    WebViewSetup& setup = Setup();
    for (auto _ : state) {
        plat::ChromiumBackend::Instance().Shutdown();
        auto page = NewPage();
        page->SetViewportSize(640, 480, 1);
        LoadAndWait(*page, setup.first);
        const int framesBefore = page->FrameCount();
        RunFramesUntil([&] { return page->FrameCount() > framesBefore; });
    }
    plat::ChromiumBackend::Instance().Shutdown();
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WarmLoad(benchmark::State& state) {
    WebViewSetup& setup = Setup();
    auto page = NewPage();
    LoadAndWait(*page, setup.first);
    bool toSecond = true;
    for (auto _ : state) {
        LoadAndWait(*page, toSecond ? setup.second : setup.first);
        toSecond = !toSecond;
    }
}
BENCHMARK(BM_WarmLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The gate as the router runs it, with a few curated channels, one of them on the pages' host.
void HoldNavigations(plat::ChromiumWebPage& page, const WebViewSetup& setup) {
    auto gate = std::make_shared<NavigationGate>(PlatformRuleChain(), false);
    NavigationPolicy policy;
    policy.channelUrls = {"https://www.youtube.com/@kids", "https://vimeo.com/channels/animals",
                          setup.server.BaseUrl()};
    gate->SetPolicy(std::move(policy));
    page.SetNavigationFilter(NavigationGate::FilterOf(std::move(gate)));
}

// Loads as the app opens them; range(0) = 1 holds each one for the filter.
void BM_WarmLoadOpenedByTheApp(benchmark::State& state) {
    WebViewSetup& setup = Setup();
    auto page = NewPage();
    if (state.range(0)) HoldNavigations(*page, setup);
    LoadAndWait(*page, setup.first);
    bool toSecond = true;
    for (auto _ : state) {
        LoadAndWait(*page, toSecond ? setup.second : setup.first);
        toSecond = !toSecond;
    }
}
BENCHMARK(BM_WarmLoadOpenedByTheApp)
    ->ArgName("held")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Loads the page starts itself (a script sets location), judged by the policy when held.
// One load the page starts itself (a script sets location), until its progress 1.
void PageStartedLoad(plat::ChromiumWebPage& page, const std::string& url) {
    bool loaded = false;
    auto listener =
        page.LoadProgressChanged.AddListener([&](float progress) { loaded = loaded || progress == 1.0f; });
    auto go = page.ExecuteJavaScript("location.href='" + url + "'; 1");
    RunFramesUntil([&] { return loaded && go.IsDone(); });
    page.LoadProgressChanged.RemoveListener(listener);
}

void BM_WarmLoadStartedByThePage(benchmark::State& state) {
    WebViewSetup& setup = Setup();
    auto page = NewPage();
    if (state.range(0)) HoldNavigations(*page, setup);
    LoadAndWait(*page, setup.first);
    bool toSecond = true;
    for (auto _ : state) {
        PageStartedLoad(*page, toSecond ? setup.second : setup.first);
        toSecond = !toSecond;
    }
}
BENCHMARK(BM_WarmLoadStartedByThePage)
    ->ArgName("held")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the hold adds to a load the page starts: the same load on a page that holds and on one that
// does not, one right after the other, so that the machine's load of the moment weighs on both alike.
// The time is the held load's; "hold_ms" is the mean difference.
void BM_HoldCostPerNavigation(benchmark::State& state) {
    WebViewSetup& setup = Setup();
    auto held = NewPage(), free = NewPage();
    HoldNavigations(*held, setup);
    LoadAndWait(*held, setup.first);
    LoadAndWait(*free, setup.first);
    bool toSecond = true;
    double difference = 0;
    for (auto _ : state) {
        const std::string& url = toSecond ? setup.second : setup.first;
        state.PauseTiming();
        const auto freeStart = Clock::now();
        PageStartedLoad(*free, url);
        const double freeMs = std::chrono::duration<double, std::milli>(Clock::now() - freeStart).count();
        state.ResumeTiming();
        const auto heldStart = Clock::now();
        PageStartedLoad(*held, url);
        difference += std::chrono::duration<double, std::milli>(Clock::now() - heldStart).count() - freeMs;
        toSecond = !toSecond;
    }
    state.counters["hold_ms"] = difference / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HoldCostPerNavigation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FramesWhileAnimating(benchmark::State& state) {
    WebViewSetup& setup = Setup();
    auto page = NewPage();
    page->SetViewportSize(640, 480, 1);
    LoadAndWait(*page, setup.animated);
    int frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int before = page->FrameCount();
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(2);
        RunFramesUntil([&] { return Clock::now() >= end; });
        frames += page->FrameCount() - before;
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["frames_per_second"] = frames / seconds;
}
BENCHMARK(BM_FramesWhileAnimating)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    plat::ChromiumBackend::Instance().Shutdown();
    benchmark::Shutdown();
    return 0;
}
