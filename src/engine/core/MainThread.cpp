// MainThread: the posted-work queue and the real-time timers behind Delay.
#include "engine/core/MainThread.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

// Collects work from other threads and runs it in RunPending. Post appends to the work queue,
// while PostAfter stores a timer whose work joins that queue once it is due. One mutex guards both
// containers, and callbacks run outside it.
struct Timer {
    // A moment on the Time::RealtimeSinceStartup clock, not a delay.
    double due;
    std::function<void()> work;
};

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::vector<Timer> timers;
    // Starts as whichever thread first reaches TheQueue, until BindToCurrentThread replaces it.
    std::thread::id mainThread = std::this_thread::get_id();
};

std::atomic<void (*)()> wakeHandler{nullptr};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Keeps one failing callback from ending the RunPending loop.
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
    // The stable split keeps due timers in the order they were added, not the order of their due
    // times: one due at 5 and added first runs before one due at 3.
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
    auto& queue = TheQueue();
    // Done once per call: a timer that falls due while the loop runs waits for the next call.
    MoveDueTimers(queue);
    for (;;) {
        std::function<void()> work;
        {
            // Locked just to take one item, so running work may post more. The loop also runs what
            // was posted meanwhile, so work that keeps reposting itself would hold it here.
            std::lock_guard lock(queue.mutex);
            if (queue.work.empty()) return;
            work = std::move(queue.work.front());
            queue.work.pop_front();
        }
        RunGuarded(work);
    }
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
    // Overdue timers give 0, and with no timers the result stays infinity.
    return std::max(soonest - Time::RealtimeSinceStartup(), 0.0);
}

void MainThread::SetWakeHandler(void (*wake)()) { wakeHandler.store(wake); }

void MainThread::Wake() {
    if (auto* wake = wakeHandler.load()) wake();
}

void MainThread::Clear() {
    auto& queue = TheQueue();
    // Declared outside the locked block so the dropped callbacks are destroyed after unlocking; a
    // destructor of captured data may then use the queue.
    std::deque<std::function<void()>> work;
    std::vector<Timer> timers;
    {
        std::lock_guard lock(queue.mutex);
        work.swap(queue.work);
        timers.swap(queue.timers);
    }
}

}  // namespace eng
