// ImageDownloadQueue: the image downloads of a sync, a few in flight at once; a finished download
// starts the next one at once, inside the network pump, without waiting for a frame, while its body is
// checked and written on a worker thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "remote/ImageWriterPool.h"

namespace plat {
class NetworkBudget;
class WebRequest;
}  // namespace plat

class ImageDownloadQueue {
public:
    struct Outcome {
        bool success = false;
        bool hashMismatch = false;  // the body was not written; a mismatch is never retried
        bool refused = false;       // not a picture within the image limits (nor too big): not written
        std::string error;
    };
    struct Item {
        std::string remoteUrl;  // http(s), ftp or file
        std::string sha256;     // empty: any body is taken
        std::filesystem::path localPath;
        int attempts = 1;  // downloads tried before the item fails; a body that arrived is not fetched again
        // Called once on the main thread when the item has finished; it may add items.
        std::function<void(const Outcome&)> onFinished;
    };

    // Each body is limited to plat::MAX_IMAGE_BYTES as it arrives (a longer one is refused and not
    // fetched again); one that passes its digest and the image header check is written atomically; making the files durable is left to the
    // caller (FlushWrites), once for the whole phase.
    // `budget`: see WebRequest::SetBudget.
    ImageDownloadQueue(int maxParallel, double timeoutSeconds, std::shared_ptr<plat::NetworkBudget> budget);
    ~ImageDownloadQueue();
    ImageDownloadQueue(const ImageDownloadQueue&) = delete;
    ImageDownloadQueue& operator=(const ImageDownloadQueue&) = delete;

    void Add(Item item);
    // Finishes the items whose files the workers have written since the last call (their handlers
    // run here); call it every frame. When only writes are left, it first waits up to `longest` for
    // one, rather than have the frames spin against the writers for the processors.
    void DeliverWritten(std::chrono::milliseconds longest);
    // True once every added item has finished.
    bool IsDone() const { return _finished == _items.size(); }
    // Makes the written files and their renames durable, all at once. Until then a crash may leave a
    // file short; the next sync that runs the image phase finds it by its digest and fetches it again.
    void FlushWrites() const;

private:
    struct Slot {
        size_t item = 0;
        int attemptsLeft = 0;
        std::unique_ptr<plat::WebRequest> request;
    };

    void FillSlots();
    void Send(Slot& slot);
    void OnRequestDone(Slot& slot);
    void Finish(size_t index, const Outcome& outcome);

    int _maxParallel;
    double _timeoutSeconds;
    std::shared_ptr<plat::NetworkBudget> _budget;
    std::vector<Item> _items;
    size_t _nextItem = 0;
    size_t _finished = 0;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<std::filesystem::path> _writtenFiles;
    std::vector<std::filesystem::path> _writtenFolders;
    // Last: it joins its threads before the rest goes.
    ImageWriterPool _writers;
};
