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
    static void Clear();
};

}  // namespace eng
