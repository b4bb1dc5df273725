// MainThread: the posted-work queue and the real-time timers behind Delay.
#include "engine/core/MainThread.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ThreadCheck.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

// Work posted from any thread and timers share one mutex-guarded queue object. RunPending, on the
// main thread, first moves the due timers to the end of the work queue, then runs that queue until
// it is empty. Posting also calls the wake handler so that a sleeping loop notices, while adding a
// timer does not: the loop is expected to ask how long it may sleep.
struct Timer {
    double due;
    std::function<void()> work;
};

// The thread that runs the static initialisers, before main(): the main thread until the frame loop
// binds its own (a worker asking first must not become it).
const std::thread::id startupThread = std::this_thread::get_id();

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::vector<Timer> timers;
    std::thread::id mainThread = startupThread;
};

// Atomic because posting threads read it without taking the queue's mutex.
std::atomic<void (*)()> wakeHandler{nullptr};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// An exception is logged and swallowed here, so one failing item does not keep the rest of the
// queue from running.
void RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log::Error(std::string("[MainThread] Posted work failed: ") + e.what());
    } catch (...) {
        Log::Error("[MainThread] Posted work failed: unknown exception");
    }
}

void MoveDueTimers(Queue& queue) {
    double now = Time::RealtimeSinceStartup();
    std::lock_guard lock(queue.mutex);
    // Timers not yet due move to the front and both groups keep their order, so due timers run in
    // the order they were posted, not by due time. At now = 10, timers due at 12, 9 and 8 leave 12
    // waiting and queue 9, then 8.
    auto due = std::stable_partition(queue.timers.begin(), queue.timers.end(),
                                     [now](const Timer& t) { return t.due > now; });
    for (auto it = due; it != queue.timers.end(); ++it) queue.work.push_back(std::move(it->work));
    queue.timers.erase(due, queue.timers.end());
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
    auto& queue = TheQueue();
    {
        std::lock_guard lock(queue.mutex);
        queue.work.push_back(std::move(work));
    }
    // Called after the lock is released, so the handler may itself use the queue.
    Wake();
}

void MainThread::PostAfter(double realSeconds, std::function<void()> work) {
    auto& queue = TheQueue();
    double due = Time::RealtimeSinceStartup() + realSeconds;
    std::lock_guard lock(queue.mutex);
    queue.timers.push_back({due, std::move(work)});
}

void MainThread::RunPending() {
    ENG_ASSERT_MAIN_THREAD("MainThread::RunPending");
    auto& queue = TheQueue();
    // Done once per call: a timer that falls due while the work below runs waits for the next
    // call, whereas newly posted work still runs in this one.
    MoveDueTimers(queue);
    for (;;) {
        std::function<void()> work;
        {
            // Held only to take one item; the work runs unlocked and may post more.
            std::lock_guard lock(queue.mutex);
            if (queue.work.empty()) return;
            work = std::move(queue.work.front());
            queue.work.pop_front();
        }
        RunGuarded(work);
    }
}

void RequireMainThread(const char* what) {
    if (MainThread::IsMainThread()) return;
    Log::Error(std::string("[Thread] ") + what + " called off the main thread");
    std::abort();
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == TheQueue().mainThread; }

void MainThread::BindToCurrentThread() {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.mainThread = std::this_thread::get_id();
}

size_t MainThread::PendingCount() {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.work.size() + queue.timers.size();
}

bool MainThread::HasQueuedWork() {
    auto& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return !queue.work.empty();
}

double MainThread::SecondsUntilNextTimer() {
    auto& queue = TheQueue();
    double soonest = std::numeric_limits<double>::infinity();
    {
        std::lock_guard lock(queue.mutex);
        for (const Timer& timer : queue.timers) soonest = std::min(soonest, timer.due);
    }
    // Overdue timers give 0 rather than a negative wait; with no timers, infinity stays infinity.
    return std::max(soonest - Time::RealtimeSinceStartup(), 0.0);
}

void MainThread::SetWakeHandler(void (*wake)()) { wakeHandler.store(wake); }

void MainThread::Wake() {
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it.
    if (auto* wake = wakeHandler.load()) wake();
}

void MainThread::Clear() {
    auto& queue = TheQueue();
    // Declared outside the locked block so the dropped work is destroyed after the mutex is
    // released; destructors of captured objects may then post without deadlock.
    std::deque<std::function<void()>> work;
    std::vector<Timer> timers;
    {
        std::lock_guard lock(queue.mutex);
        work.swap(queue.work);
        timers.swap(queue.timers);
    }
}

}  // namespace eng
