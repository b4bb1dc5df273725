// WorkerPool: one queue under a lock, threads started as jobs come up to THREADS, and the shared
// index of ForEach.
#include "engine/core/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

class Pool {
public:
    bool Run(std::function<void()> job) {
        std::lock_guard lock(_mutex);
        // Every idle worker may already be promised to a queued job.
        const bool needsThread = _idle <= _jobs.size() && _threads < WorkerPool::THREADS;
        if (needsThread && !StartThread() && _threads == 0) return false;
        _jobs.push_back(std::move(job));
        _jobReady.notify_one();
        return true;
    }

private:
    // Under _mutex.
    bool StartThread() {
        try {
            std::thread([this] { Work(); }).detach();
        } catch (const std::system_error& error) {
            Log::Warning(std::string("[WorkerPool] No worker thread: ") + error.what());
            return false;
        }
        ++_threads;
        ++_idle;
        return true;
    }

    void Work() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _jobReady.wait(lock, [this] { return !_jobs.empty(); });
            std::function<void()> job = std::move(_jobs.front());
            _jobs.pop_front();
            --_idle;
            lock.unlock();
            try {
                job();
            } catch (...) {
                Log::Error("[WorkerPool] A job failed: " + DescribeException(std::current_exception()));
            }
            lock.lock();
            ++_idle;
        }
    }

    std::mutex _mutex;
    std::condition_variable _jobReady;
    std::deque<std::function<void()>> _jobs;
    size_t _threads = 0;
    size_t _idle = 0;
};

// Never destroyed: its threads may still wait in a job when the process ends.
Pool& ThePool() {
    static Pool* pool = new Pool();
    return *pool;
}

// What the caller of ForEach and its helpers share; a helper keeps it alive past the call.
struct SharedIndices {
    std::atomic<size_t> next{0};
    size_t count = 0;
    std::function<void(size_t)> work;
    std::mutex mutex;
    std::condition_variable idle;
    size_t running = 0;  // helpers inside work()
    bool over = false;   // the caller has taken the last index: late helpers do nothing

    void TakeIndices() {
        for (size_t i; (i = next++) < count;) work(i);
    }
    // A helper: nothing once the caller is done, else its share, told to the caller however it ends.
    void Help() {
        {
            std::lock_guard lock(mutex);
            if (over) return;
            ++running;
        }
        struct Leaving {
            SharedIndices& shared;
            ~Leaving() {
                std::lock_guard lock(shared.mutex);
                if (--shared.running == 0) shared.idle.notify_all();
            }
        } leaving{*this};
        TakeIndices();
    }
};

}  // namespace

bool WorkerPool::Run(std::function<void()> job) { return ThePool().Run(std::move(job)); }

void WorkerPool::ForEach(size_t count, size_t helpers, const std::function<void(size_t)>& work) {
    auto shared = std::make_shared<SharedIndices>();
    shared->count = count;
    shared->work = work;
    for (size_t i = 0; i < helpers; ++i) {
        if (!Run([shared] { shared->Help(); })) break;
    }
    shared->TakeIndices();
    std::unique_lock lock(shared->mutex);
    shared->over = true;
    shared->idle.wait(lock, [&] { return shared->running == 0; });
}

}  // namespace eng
