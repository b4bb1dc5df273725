// ImageDownloadQueue: slots of requests refilled from their completion callbacks; each body goes to the
// writer pool, whose results finish the items on the main thread.
#include "remote/ImageDownloadQueue.h"

#include <algorithm>

#include "platform/files/Files.h"
#include "platform/image/ImageLimits.h"
#include "platform/net/NetworkBudget.h"
#include "platform/net/WebRequest.h"

namespace {
// Two writers keep up with loopback downloads; more would only compete with them for the processors.
constexpr int kWriterThreads = 2;
}  // namespace

ImageDownloadQueue::ImageDownloadQueue(int maxParallel, double timeoutSeconds,
                                       std::shared_ptr<plat::NetworkBudget> budget)
    : _maxParallel(std::max(1, maxParallel)),
      _timeoutSeconds(timeoutSeconds),
      _budget(std::move(budget)),
      _writers(std::min(_maxParallel, kWriterThreads)) {}

ImageDownloadQueue::~ImageDownloadQueue() = default;

void ImageDownloadQueue::Add(Item item) {
    _items.push_back(std::move(item));
    FillSlots();
}

void ImageDownloadQueue::FillSlots() {
    while (_nextItem < _items.size() && static_cast<int>(_slots.size()) < _maxParallel) {
        auto slot = std::make_unique<Slot>();
        slot->item = _nextItem++;
        slot->attemptsLeft = std::max(1, _items[slot->item].attempts);
        Slot& started = *slot;
        _slots.push_back(std::move(slot));
        Send(started);
    }
}

void ImageDownloadQueue::Send(Slot& slot) {
    --slot.attemptsLeft;
    slot.request = plat::WebRequest::Get(_items[slot.item].remoteUrl);
    slot.request->SetTimeout(_timeoutSeconds);
    slot.request->SetBudget(_budget);
    slot.request->SetMaxBodyBytes(plat::MAX_IMAGE_BYTES);
    slot.request->OnCompleted([this, &slot](plat::WebRequest&) { OnRequestDone(slot); });
    slot.request->Send();
}

void ImageDownloadQueue::OnRequestDone(Slot& slot) {
    const bool arrived = slot.request->Result() == plat::WebRequestResult::Success;
    const bool tooBig = slot.request->BodyTooLarge();
    if (!arrived && !tooBig && slot.attemptsLeft > 0) {
        Send(slot);  // replaces the finished request; a request may be destroyed by its own callback
        return;
    }
    const size_t index = slot.item;
    const Item& item = _items[index];
    std::string error = arrived  ? std::string()
                        : tooBig ? plat::ImageTooBigText(slot.request->ReceivedBytes())
                                 : slot.request->Error();
    if (arrived) _writers.Submit({index, slot.request->TakeData(), item.sha256, item.localPath});
    // The slot goes, and the next download starts, before anything else runs.
    auto owned = std::find_if(_slots.begin(), _slots.end(), [&](const auto& s) { return s.get() == &slot; });
    std::unique_ptr<Slot> done = std::move(*owned);
    _slots.erase(owned);
    FillSlots();
    if (!arrived) Finish(index, {false, false, tooBig, std::move(error)});
}

void ImageDownloadQueue::DeliverWritten(std::chrono::milliseconds longest) {
    if (_slots.empty() && !IsDone()) _writers.WaitForResults(longest);
    for (auto& result : _writers.TakeResults()) {
        if (result.written) {
            _writtenFiles.push_back(_items[result.item].localPath);
            auto folder = _items[result.item].localPath.parent_path();
            if (std::find(_writtenFolders.begin(), _writtenFolders.end(), folder) == _writtenFolders.end())
                _writtenFolders.push_back(std::move(folder));
        }
        Finish(result.item, {result.written, result.hashMismatch, result.refused, std::move(result.error)});
    }
}

void ImageDownloadQueue::Finish(size_t index, const Outcome& outcome) {
    ++_finished;
    // Moved out first: the handler may add items, which may move the list.
    if (auto onFinished = std::move(_items[index].onFinished)) onFinished(outcome);
}

void ImageDownloadQueue::FlushWrites() const {
    plat::SyncFiles(_writtenFiles);
    for (const auto& folder : _writtenFolders) plat::SyncFolder(folder);
}
