// Time: frame timing read by behaviours and routines, driven by a Clock (real in the app,
// manual in tests).
#pragma once

#include <memory>

namespace eng {

// A source of real time in seconds since some fixed start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class RealClock : public Clock {
public:
    RealClock();
    double Now() const override;

private:
    double _origin;
};

// Time moves only when told: for deterministic tests.
class ManualClock : public Clock {
public:
    double Now() const override { return _now; }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0;
};

class Time {
public:
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline double time = 0;
    static inline double unscaledTime = 0;
    static inline float timeScale = 1;
    static inline int frameCount = 0;
    // A frame never counts for more than this in game time (a long stall does not jump ahead).
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    // Real seconds since the clock was installed; read live, not once per frame.
    static double RealtimeSinceStartup();

    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& GetClock();
    // Called once at the start of each frame by the frame loop.
    static void BeginFrame();
    static void Reset();

private:
    static inline std::shared_ptr<Clock> _clock;
    static inline double _startReal = 0;
    static inline double _lastFrameReal = 0;
};

}  // namespace eng
