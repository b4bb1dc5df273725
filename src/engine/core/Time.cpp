// Time: per-frame deltas from the installed clock.
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace eng {
namespace {
// Turns readings of the installed Clock into frame deltas and running totals held in static
// fields, with a RealClock installed on first use if none was set.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : _origin(SteadySeconds()) {}
double RealClock::Now() const { return SteadySeconds() - _origin; }

Clock& Time::GetClock() {
    if (!_clock) SetClock(std::make_shared<RealClock>());
    return *_clock;
}

void Time::SetClock(std::shared_ptr<Clock> clock) {
    _clock = std::move(clock);
    // Both marks restart here because two clocks need not share an origin. The clock must not be
    // null.
    _startReal = _clock->Now();
    _lastFrameReal = _startReal;
}

double Time::RealtimeSinceStartup() { return GetClock().Now() - _startReal; }

void Time::BeginFrame() {
    double now = GetClock().Now();
    // The first frame has no predecessor, so its delta is 0.
    double unscaled = frameCount == 0 ? 0.0 : std::max(0.0, now - _lastFrameReal);
    _lastFrameReal = now;
    unscaledDeltaTime = static_cast<float>(unscaled);
    // The cap applies before scaling: a 2 s stall at timeScale 0.5 gives about 0.167, while
    // unscaledTime gains the full 2 s.
    deltaTime = std::min(unscaledDeltaTime, maximumDeltaTime) * timeScale;
    unscaledTime += unscaled;
    time += deltaTime;
    ++frameCount;
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = 0;
    timeScale = 1;
    frameCount = 0;
    if (_clock) {
        _startReal = _clock->Now();
        _lastFrameReal = _startReal;
    }
}

}  // namespace eng
