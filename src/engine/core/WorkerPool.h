// WorkerPool: the app's few worker threads for short blocking work off the main thread (hashing a
// typed PIN, waiting for a child process, flushing files), instead of a thread per job. A job never
// touches an engine object: it completes a TaskSource, posts to the main thread, or fills a mailbox.
// Any thread may hand in jobs. The threads start with the first job and stay until the process ends
// (a job still waiting then does not hold up the exit).
#pragma once

#include <cstddef>
#include <functional>

namespace eng {

class WorkerPool {
public:
    static constexpr size_t THREADS = 4;

    // Queues `job` for the next free worker (jobs start in the order given); false when no worker
    // thread can be had, and the caller then does the work itself.
    static bool Run(std::function<void()> job);
    // Calls work(i) for every i in [0, count): on the calling thread and on up to `helpers` free
    // workers beside it. Returns once every call has ended; a helper that only starts after the
    // caller has done everything does nothing, so a busy pool never holds the caller up.
    static void ForEach(size_t count, size_t helpers, const std::function<void(size_t)>& work);
};

}  // namespace eng
