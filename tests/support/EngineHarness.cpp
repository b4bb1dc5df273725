// EngineHarness: manual-clock frame driving for tests.
#include "support/EngineHarness.h"

#include <chrono>
#include <thread>

#include "engine/core/MainThread.h"

namespace testing_support {

// Drives the engine from a test by moving a manual clock one fixed step and then running one
// frame, so game time depends on the number of frames and not on the machine's speed. The
// frame-counted and clock-based runs end after a set amount of game time, while the real-time ones
// watch the steady clock and keep running frames meanwhile.
EngineHarness::EngineHarness(double frameSeconds)
    : _frameSeconds(frameSeconds), _clock(std::make_shared<eng::ManualClock>()) {
    eng::Engine::Reset();
    eng::MainThread::BindToCurrentThread();
    eng::Time::SetClock(_clock);
}

EngineHarness::~EngineHarness() {
    eng::Engine::Reset();
    // Engine time is global, so without this later code would go on reading this harness's clock,
    // which nothing advances any more.
    eng::Time::SetClock(std::make_shared<eng::RealClock>());
}

eng::Scene* EngineHarness::LoadScene(const std::string& name, eng::SceneBuilder builder,
                                     eng::LoadSceneMode mode) {
    eng::SceneManager::RegisterScene(name, std::move(builder));
    return eng::SceneManager::LoadSceneNow(name, mode);
}

void EngineHarness::RunOneFrame() {
    _clock->Advance(_frameSeconds);
    eng::Engine::RunFrame();
}

void EngineHarness::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunOneFrame();
}

void EngineHarness::Advance(double seconds) {
    // The small margin absorbs rounding in the summed steps: with 0.25 second frames, 0.5 gives a
    // target just under 0.5 and two frames, and a sum a hair short of the goal adds no extra one.
    double target = _clock->Now() + seconds - 1e-9;
    // The test comes after the frame, so even 0 seconds runs one frame.
    do {
        RunOneFrame();
    } while (_clock->Now() < target);
}

bool EngineHarness::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        RunOneFrame();
    }
    // Looks once more, since the last frame may have made the condition true.
    return condition();
}

bool EngineHarness::RunUntilReal(const std::function<bool()>& condition, double realSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        RunOneFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // pacing, not synchronisation
    }
    return true;
}

bool EngineHarness::RunUntilQuiet(const std::function<long()>& changes, double quietSeconds,
                                  double realSeconds) {
    const std::chrono::duration<double> quiet(quietSeconds);
    long seen = changes();
    auto since = std::chrono::steady_clock::now();
    return RunUntilReal(
        [&] {
            const long now = changes();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= quiet;
        },
        realSeconds);
}

}  // namespace testing_support
