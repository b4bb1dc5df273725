// Routine scheduling: start, wait checks, resumption at the frame's routine points, and stopping.
#include "engine/core/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadCheck.h"
#include "engine/core/Time.h"

namespace eng {
// A started coroutine gets a record in one list, runs at once to its first wait, and is resumed
// from there by the frame loop. The awaiters at the end of the code write what a routine waits for
// into its promise; IsReady reads it, and Resume clears it before continuing the coroutine. The
// coroutine frame belongs to the Routine until Start releases it to the record, and Finish then
// destroys it. Finished records stay in the list until Compact, so passes over it can run while
// routines start and stop others.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

// Frees a routine that was never started; after Release the handle is empty and nothing happens.
Routine::~Routine() {
    if (_handle) _handle.destroy();
}

// An expired record means the scheduler has dropped the routine. A requested stop counts as ended
// at once, even if the coroutine is still on its way to its next suspension.
bool RoutineHandle::IsRunning() const {
    auto record = _record.lock();
    return record && !record->done && !record->stopRequested;
}

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler scheduler;
    return scheduler;
}

std::shared_ptr<RoutineRecord> RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    ENG_ASSERT_MAIN_THREAD("RoutineScheduler::Start");
    auto record = std::make_shared<RoutineRecord>();
    record->handle = routine.Release();
    record->owner = &owner;
    record->ownerName = owner.Name();
    // An empty Routine yields a record that is already done and never enters the list.
    if (!record->handle) {
        record->done = true;
        return record;
    }
    // Set before the first Resume, because the body may await a child straight away and
    // StartChildRoutine finds the owner through this pointer.
    record->handle.promise().record = record.get();
    // Added before it runs, so that children it starts land behind it in the list.
    _records.push_back(record);
    Resume(record);
    return record;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineRecord>& record) {
    if (!record || record->done) return;
    record->stopRequested = true;
    // A routine that stops itself is still executing, and its frame cannot be destroyed under it;
    // Resume finishes it once it suspends.
    if (!record->running) Finish(*record);
}

void RoutineScheduler::StopAllOf(const Behaviour& owner) {
    // Iterates over a copy, since destroying a frame runs destructors that may start routines and
    // change the list.
    for (auto& record : std::vector(_records))
        if (!record->done && record->owner.Get() == &owner) Stop(record);
}

bool RoutineScheduler::IsReady(const RoutineRecord& record) const {
    const auto& promise = record.handle.promise();
    switch (promise.wait) {
        case RoutineWait::None:
            return true;
        case RoutineWait::NextFrame:
            // A wait begun in frame 10 is met from frame 11 on, however often it is checked during
            // frame 10.
            return Time::frameCount > promise.waitFrame;
        case RoutineWait::EndOfFrame:
            // Only ResumeEndOfFrame resumes these.
            return false;
        case RoutineWait::GameTime:
            return Time::time >= promise.waitUntilTime;
        case RoutineWait::RealTime:
            return Time::RealtimeSinceStartup() >= promise.waitUntilTime;
        case RoutineWait::Condition: {
            bool ready = false;
            try {
                ready = promise.condition();
            } catch (const std::exception& e) {
                Log::Error(std::string("[Routine] The wait condition failed: ") + e.what());
                // A condition that throws counts as met, so the routine goes on instead of logging
                // the same error every frame.
                ready = true;
            }
            return ready;
        }
        case RoutineWait::Child:
            return !promise.child || promise.child->done;
    }
    return true;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& record) {
    auto& promise = record->handle.promise();
    // Cleared first because the next co_await fills them in again during resume(). If its awaiter
    // sets no wait, None remains and the routine is ready at the next pass.
    promise.wait = RoutineWait::None;
    promise.condition = nullptr;
    promise.child.reset();
    record->running = true;
    record->handle.resume();
    record->running = false;
    // The promise is still readable after the coroutine ends, because final_suspend keeps the
    // frame alive until Finish destroys it.
    if (promise.error) {
        Log::Error("[Routine] A routine of " + record->ownerName +
                   " stopped on an error: " + DescribeException(promise.error));
        Finish(*record);
    } else if (record->handle.done() || record->stopRequested) {
        Finish(*record);
    }
}

void RoutineScheduler::Finish(RoutineRecord& record) {
    if (record.done) return;
    // Set before the frame is destroyed, so a destructor in it that stops this same routine
    // returns early.
    record.done = true;
    // Destroying the frame may release the last reference to a child record; keep it alive here.
    auto handle = std::exchange(record.handle, {});
    if (handle) handle.destroy();
    _needsCompaction = true;
}

void RoutineScheduler::ResumeWaiting() {
    ENG_ASSERT_MAIN_THREAD("RoutineScheduler::ResumeWaiting");
    ResumeReady(false);
    // A parent stands before its child in the list, so the pass above saw it before its child ended:
    // it goes on in this same frame, as if the child had returned to it directly. The bound only
    // guards against a chain that never settles.
    for (int pass = 0; pass < kMostChildPassesPerFrame && ResumeReady(true); ++pass) {
    }
    Compact();
}

// Each child pass can move an end one level up. If A awaits B and B awaits C, and C ends in the
// general pass, the first child pass resumes B and, if B ends, the second resumes A.
bool RoutineScheduler::ResumeReady(bool childWaitsOnly) {
    bool resumed = false;
    // Resumed routines may add to the list; those new records are not visited in this pass.
    auto snapshot = _records;
    for (auto& record : snapshot) {
        if (record->done) continue;
        // The owner was destroyed, so the routine ends without being resumed.
        if (!record->owner) {
            Finish(*record);
            continue;
        }
        if (childWaitsOnly && record->handle.promise().wait != RoutineWait::Child) continue;
        if (IsReady(*record)) {
            Resume(record);
            resumed = true;
        }
    }
    return resumed;
}

void RoutineScheduler::ResumeEndOfFrame() {
    auto snapshot = _records;
    for (auto& record : snapshot) {
        // Done is tested first: a finished record has an empty handle and no promise to read.
        if (record->done || record->handle.promise().wait != RoutineWait::EndOfFrame) continue;
        if (!record->owner) {
            Finish(*record);
            continue;
        }
        Resume(record);
    }
    Compact();
}

double RoutineScheduler::SecondsUntilNextResume() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& record : _records) {
        if (record->done) continue;
        const auto& promise = record->handle.promise();
        switch (promise.wait) {
            case RoutineWait::None:
            case RoutineWait::NextFrame:
            case RoutineWait::EndOfFrame:
                return 0;
            case RoutineWait::GameTime:
                // Converts game time to real time: 2 game seconds left at scale 0.5 are 4 real
                // seconds. At scale 0 the wait cannot end, so it sets no limit.
                if (Time::timeScale > 0)
                    soonest = std::min(soonest, (promise.waitUntilTime - Time::time) / Time::timeScale);
                break;
            case RoutineWait::RealTime:
                soonest = std::min(soonest, promise.waitUntilTime - Time::RealtimeSinceStartup());
                break;
            case RoutineWait::Condition:
            case RoutineWait::Child:
                // A task or a routine that ended after this frame's routine point (its completion
                // ran with the posted work) makes its waiter due now, not at the next idle frame.
                if (IsReady(*record)) return 0;
                break;
        }
    }
    // Waits already overdue come out negative and become 0.
    return std::max(soonest, 0.0);
}

bool RoutineScheduler::AnyWaitMet() const {
    return std::any_of(_records.begin(), _records.end(), [this](const auto& record) {
        if (record->done) return false;
        RoutineWait wait = record->handle.promise().wait;
        return (wait == RoutineWait::Condition || wait == RoutineWait::Child) && IsReady(*record);
    });
}

void RoutineScheduler::Compact() {
    if (!_needsCompaction) return;
    std::erase_if(_records, [](const auto& record) { return record->done; });
    _needsCompaction = false;
}

void RoutineScheduler::Clear() {
    // Emptied before any frame is destroyed, so destructors that reach the scheduler do not
    // disturb this loop.
    auto records = std::move(_records);
    _records.clear();
    for (auto& record : records) Finish(*record);
    _needsCompaction = false;
}

void NextFrameAwaiter::await_suspend(Routine::Handle handle) const {
    handle.promise().wait = RoutineWait::NextFrame;
    handle.promise().waitFrame = Time::frameCount;
}

void EndOfFrameAwaiter::await_suspend(Routine::Handle handle) const {
    handle.promise().wait = RoutineWait::EndOfFrame;
}

void TimeAwaiter::await_suspend(Routine::Handle handle) const {
    auto& promise = handle.promise();
    promise.wait = realTime ? RoutineWait::RealTime : RoutineWait::GameTime;
    // Stored as an absolute time on the chosen clock; IsReady must compare it with that same
    // clock.
    promise.waitUntilTime = (realTime ? Time::RealtimeSinceStartup() : Time::time) + seconds;
}

bool ConditionAwaiter::await_ready() const {
    if (!condition) return true;
    // Until is met when the condition is true, While when it is false. An empty condition never
    // waits.
    return condition() != whileTrue;
}

void ConditionAwaiter::await_suspend(Routine::Handle handle) {
    auto& promise = handle.promise();
    promise.wait = RoutineWait::Condition;
    // While is stored inverted, so for the scheduler a true result means "go on" in both cases.
    if (whileTrue)
        promise.condition = [c = std::move(condition)] { return !c(); };
    else
        promise.condition = std::move(condition);
}

// The child shares its parent's owner and so ends with it. Start runs it to its first wait; if it
// ends there, the parent does not suspend at all. With no live owner the child is not started, and
// the null record lets the parent continue at once.
ChildRoutineAwaiter StartChildRoutine(Routine::promise_type& parent, Routine&& child) {
    Behaviour* owner = parent.record ? parent.record->owner.Get() : nullptr;
    if (!owner) return {nullptr};
    return {RoutineScheduler::Instance().Start(*owner, std::move(child))};
}

}  // namespace eng
