// Routines: C++20 coroutines owned by a behaviour that wait for frames, time, conditions, other
// routines or tasks. Write `Routine Foo() { co_await NextFrame(); ... }` and StartRoutine(Foo()).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Behaviour;
struct RoutineRecord;

enum class RoutineWait { None, NextFrame, EndOfFrame, GameTime, RealTime, Condition, Child };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double waitUntilTime = 0;
        int waitFrame = 0;
        std::function<bool()> condition;
        std::shared_ptr<RoutineRecord> child;
        std::exception_ptr error;
        RoutineRecord* record = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        template <class Awaitable>
        decltype(auto) await_transform(Awaitable&& awaitable) {
            return std::forward<Awaitable>(awaitable);
        }
        // Awaiting another routine starts it as a child and waits until it ends.
        auto await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(_handle, {}); }
    bool IsValid() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

// The scheduler's record of one running routine.
struct RoutineRecord {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    std::string ownerName;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineRecord> record) : _record(std::move(record)) {}
    bool IsRunning() const;
    std::shared_ptr<RoutineRecord> Record() const { return _record.lock(); }
    explicit operator bool() const { return IsRunning(); }

private:
    std::weak_ptr<RoutineRecord> _record;
};

// Runs every routine: started by behaviours, resumed by the frame loop at its routine points.
class RoutineScheduler {
public:
    static RoutineScheduler& Instance();

    // Takes the routine, runs it until its first wait and keeps it if it did not end.
    std::shared_ptr<RoutineRecord> Start(Behaviour& owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineRecord>& record);
    void StopAllOf(const Behaviour& owner);

    // Resumes routines waiting for the next frame, a time or a condition (after the updates), and
    // in the same frame those whose child routine ended meanwhile.
    void ResumeWaiting();
    // Resumes routines waiting for the end of the frame (after drawing).
    void ResumeEndOfFrame();
    size_t RunningCount() const { return _records.size(); }
    // How long the loop may wait before a routine is due: 0 when one waits for the next frame or
    // the end of a frame, or for a condition (a task's end included) or a routine that is already
    // met; an unmet condition has no time of its own (the loop's idle rate checks it again);
    // infinity when nothing is timed.
    double SecondsUntilNextResume() const;
    // True when a routine waits for a condition (a task's end included) or a routine that is met.
    bool AnyWaitMet() const;
    void Clear();

private:
    static constexpr int kMostChildPassesPerFrame = 64;

    bool IsReady(const RoutineRecord& record) const;
    // Resumes every ready routine (only those waiting for a child when asked); true when one ran.
    bool ResumeReady(bool childWaitsOnly);
    void Resume(const std::shared_ptr<RoutineRecord>& record);
    void Finish(RoutineRecord& record);
    void Compact();

    std::vector<std::shared_ptr<RoutineRecord>> _records;
    bool _needsCompaction = false;
};

// --- Awaitables -----------------------------------------------------------------------------

struct RoutineAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter : RoutineAwaiterBase {
    void await_suspend(Routine::Handle handle) const;
};
struct EndOfFrameAwaiter : RoutineAwaiterBase {
    void await_suspend(Routine::Handle handle) const;
};
struct TimeAwaiter : RoutineAwaiterBase {
    double seconds;
    bool realTime;
    void await_suspend(Routine::Handle handle) const;
};
struct ConditionAwaiter {
    std::function<bool()> condition;
    bool whileTrue;
    bool await_ready() const;
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

// Resumes after this frame's updates.
inline NextFrameAwaiter NextFrame() { return {}; }
// Resumes after this frame is drawn.
inline EndOfFrameAwaiter EndOfFrame() { return {}; }
// Waits in game time (scaled by Time::timeScale).
inline TimeAwaiter Seconds(double seconds) { return {{}, seconds, false}; }
// Waits in real time, ignoring the time scale.
inline TimeAwaiter RealSeconds(double seconds) { return {{}, seconds, true}; }
// Goes on once the condition holds (at once when it already does).
inline ConditionAwaiter Until(std::function<bool()> condition) { return {std::move(condition), false}; }
// Goes on once the condition no longer holds.
inline ConditionAwaiter While(std::function<bool()> condition) { return {std::move(condition), true}; }

struct ChildRoutineAwaiter {
    std::shared_ptr<RoutineRecord> child;
    bool await_ready() const noexcept { return !child || child->done; }
    void await_suspend(Routine::Handle handle) const {
        handle.promise().wait = RoutineWait::Child;
        handle.promise().child = child;
    }
    void await_resume() const noexcept {}
};

ChildRoutineAwaiter StartChildRoutine(Routine::promise_type& parent, Routine&& child);

// Awaiting the handle of a routine already started (by any behaviour) waits until it ends.
// Prefer this to Until with a lambda that captures the handle: g++ 12 destroys lambda captures
// in a co_await expression twice.
inline ChildRoutineAwaiter operator co_await(const RoutineHandle& running) { return {running.Record()}; }

inline auto Routine::promise_type::await_transform(Routine&& child) {
    return StartChildRoutine(*this, std::move(child));
}

}  // namespace eng
