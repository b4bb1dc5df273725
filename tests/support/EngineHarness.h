// EngineHarness: a headless engine on a manual clock for tests: build scenes, run frames,
// advance time, and read the log. Resets the whole engine when made and when gone.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "support/LogCapture.h"

namespace testing_support {

class EngineHarness {
public:
    explicit EngineHarness(double frameSeconds = 1.0 / 60.0);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // Registers `builder` under `name` and loads it at once.
    eng::Scene* LoadScene(const std::string& name, eng::SceneBuilder builder,
                          eng::LoadSceneMode mode = eng::LoadSceneMode::Single);
    void RunFrames(int count);
    // Runs frames of the frame length until `seconds` of clock time have gone by.
    void Advance(double seconds);
    // Runs frames until `condition` holds; false if it still does not after `maxFrames`.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 600);
    // Runs frames until `condition` holds or `realSeconds` of wall time pass (for real servers or
    // the browser, whose answers arrive on their own schedule); the manual clock moves meanwhile.
    bool RunUntilReal(const std::function<bool()>& condition, double realSeconds = 10);
    // Runs frames until `changes` (a count that grows with each change) has not moved for `quietSeconds`
    // of wall time; false when it still moves after `realSeconds`.
    bool RunUntilQuiet(const std::function<long()>& changes, double quietSeconds, double realSeconds = 10);

    eng::ManualClock& clock() { return *_clock; }
    double frameSeconds() const { return _frameSeconds; }
    LogCapture& log() { return _log; }

private:
    void RunOneFrame();

    double _frameSeconds;
    std::shared_ptr<eng::ManualClock> _clock;
    LogCapture _log;
};

}  // namespace testing_support
