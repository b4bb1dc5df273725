// Per-frame cost of the engine loop: many behaviours with empty updates, many routines on NextFrame.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// The empty override leaves only the engine's own cost of reaching each behaviour in the measured
// time.
class EmptyUpdate : public Behaviour {
public:
    void Update() override {}
};

class FrameWaiter : public Behaviour {
public:
    // Never returns: each pass suspends until the next frame, so the number of waiting routines
    // stays constant while frames are timed.
    Routine WaitForever() {
        for (;;) co_await NextFrame();
    }
};

void PrepareEngine() {
    // The library may call a benchmark function several times to settle its iteration count, so
    // each call starts from a reset engine.
    Engine::Reset();
    Time::SetClock(std::make_shared<ManualClock>());
}

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    PrepareEngine();
    for (int i = 0; i < state.range(0); ++i) SceneObject::Create("B")->AddComponent<EmptyUpdate>();
    // One frame runs before timing, which keeps first-frame work out of the result.
    Engine::RunFrame();
    for (auto _ : state) Engine::RunFrame();
    state.SetLabel(std::to_string(state.range(0)) + " behaviours");
    Engine::Reset();
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesOnNextFrame(benchmark::State& state) {
    PrepareEngine();
    auto* host = SceneObject::Create("Host")->AddComponent<FrameWaiter>();
    // All routines share one host, so the count grows without adding behaviours.
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(host->WaitForever());
    Engine::RunFrame();
    for (auto _ : state) Engine::RunFrame();
    state.SetLabel(std::to_string(state.range(0)) + " routines");
    Engine::Reset();
}
BENCHMARK(BM_FrameWithRoutinesOnNextFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
