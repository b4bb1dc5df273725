// ImageWriterPool: worker threads started with the first job, fed from one queue under a mutex.
#include "remote/ImageWriterPool.h"

#include <algorithm>
#include <utility>

#include "engine/core/Text.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/image/ImageCodec.h"

// Jobs pass from the queue to the workers, which check and write the files, and the results wait
// in a list until the owner takes them. One mutex guards both lists and the stop flag. The thread
// list is outside it, so Submit and the destructor belong on one thread. A count below one becomes
// one, or queued jobs would never run.
ImageWriterPool::ImageWriterPool(int threads) : _threadCount(std::max(1, threads)) {}

ImageWriterPool::~ImageWriterPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _jobsReady.notify_all();
    for (auto& thread : _threads) thread.join();
}

void ImageWriterPool::Submit(Job job) {
    if (_threads.empty()) StartThreads();
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _jobsReady.notify_one();
}

std::vector<ImageWriterPool::Result> ImageWriterPool::TakeResults() {
    std::lock_guard lock(_mutex);
    return std::exchange(_results, {});
}

void ImageWriterPool::WaitForResults(std::chrono::milliseconds longest) {
    std::unique_lock lock(_mutex);
    _resultReady.wait_for(lock, longest, [this] { return !_results.empty(); });
}

void ImageWriterPool::StartThreads() {
    for (int i = 0; i < _threadCount; ++i) _threads.emplace_back([this] { Work(); });
}

void ImageWriterPool::Work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _jobsReady.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_stopping) return;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        // Hashing and writing run without the lock, so that Submit and the other workers can go on
        // meanwhile. Results may therefore arrive in another order than their jobs; the item
        // number tells whose they are.
        lock.unlock();
        Result result = Write(job);
        lock.lock();
        _results.push_back(std::move(result));
        _resultReady.notify_one();
    }
}

ImageWriterPool::Result ImageWriterPool::Write(const Job& job) {
    Result result;
    result.item = job.item;
    // The digest comes before the header, so a body that fails both is reported as a mismatch.
    if (!job.sha256.empty() && !eng::text::EqualsIgnoreCase(plat::Sha256Hex(job.body), job.sha256)) {
        result.hashMismatch = true;
        result.error = "Hash mismatch";
        return result;
    }
    plat::ImageHeader header;
    if (!plat::ImageCodec::CheckHeader(job.body, header, &result.error)) {
        result.refused = true;
        return result;
    }
    result.written = plat::WriteAtomic(job.localPath, job.body, &result.error, plat::FlushMode::Batch);
    return result;
}
