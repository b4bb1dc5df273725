// MainThread: a thread-safe queue of work that runs on the main thread at the frame's
// task-continuation point, plus real-time timers for Delay.
#pragma once

#include <functional>

namespace eng {

class MainThread {
public:
    // Queues work from any thread.
    static void Post(std::function<void()> work);
    // Queues work to run once the real clock has moved on by `seconds` (main thread only).
    static void PostAfter(double realSeconds, std::function<void()> work);
    // Runs the due timers and everything queued, including work queued while running.
    static void RunPending();
    static bool IsMainThread();
    // Declares the calling thread the main one (the frame loop does it at start-up).
    static void BindToCurrentThread();
    static size_t PendingCount();
    // Work queued to run at the next frame (timers not counted).
    static bool HasQueuedWork();
    // Real seconds until the earliest timer is due (infinity when there is none).
    static double SecondsUntilNextTimer();
    // Called (from any thread) whenever work is posted, so a loop waiting for events wakes up.
    // A plain function: it is read from other threads.
    static void SetWakeHandler(void (*wake)());
    // Wakes a waiting loop without queuing work (a thread that received data for the next frame).
    static void Wake();
    static void Clear();
};

}  // namespace eng
