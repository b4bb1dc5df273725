// ImageWriterPool: checks the digest and the header of downloaded pictures and writes them to disk on
// worker threads, so that hashing and file system work never hold up the downloads on the main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ImageWriterPool {
public:
    struct Job {
        size_t item = 0;  // the caller's reference, handed back with the result
        std::vector<std::uint8_t> body;
        std::string sha256;  // empty: any body is taken
        std::filesystem::path localPath;
    };
    struct Result {
        size_t item = 0;
        bool written = false;
        bool hashMismatch = false;
        bool refused = false;  // not a PNG or JPEG within the image limits; nothing was written
        std::string error;
    };

    // Each file is written atomically (plat::FlushMode::Batch); making it durable is left to the caller.
    explicit ImageWriterPool(int threads);
    // Jobs not started yet are dropped (nothing of theirs is written); those under way are finished.
    ~ImageWriterPool();
    ImageWriterPool(const ImageWriterPool&) = delete;
    ImageWriterPool& operator=(const ImageWriterPool&) = delete;

    void Submit(Job job);
    // The results that came since the last call (main thread).
    std::vector<Result> TakeResults();
    // Waits until a result is there to take or `longest` has passed.
    void WaitForResults(std::chrono::milliseconds longest);

private:
    void StartThreads();
    void Work();
    static Result Write(const Job& job);

    const int _threadCount;
    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _jobsReady;
    std::condition_variable _resultReady;
    std::deque<Job> _jobs;
    std::vector<Result> _results;
    bool _stopping = false;
};
