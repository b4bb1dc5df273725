// ImageDownloadQueue: slots of requests refilled from their completion callbacks; digests checked and
// files written as each body arrives.
#include "remote/ImageDownloadQueue.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/net/NetworkBudget.h"
#include "platform/net/WebRequest.h"

ImageDownloadQueue::ImageDownloadQueue(int maxParallel, double timeoutSeconds,
                                       std::shared_ptr<plat::NetworkBudget> budget)
    : _maxParallel(std::max(1, maxParallel)), _timeoutSeconds(timeoutSeconds), _budget(std::move(budget)) {}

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
    slot.request->OnCompleted([this, &slot](plat::WebRequest&) { OnRequestDone(slot); });
    slot.request->Send();
}

void ImageDownloadQueue::OnRequestDone(Slot& slot) {
    const size_t index = slot.item;
    Outcome outcome = Accept(_items[index], *slot.request);
    if (!outcome.success && !outcome.hashMismatch && slot.attemptsLeft > 0) {
        Send(slot);  // replaces the finished request; a request may be destroyed by its own callback
        return;
    }
    ++_finished;
    // The slot goes before the handler runs, so the handler sees the queue as it now is.
    auto owned = std::find_if(_slots.begin(), _slots.end(), [&](const auto& s) { return s.get() == &slot; });
    std::unique_ptr<Slot> done = std::move(*owned);
    _slots.erase(owned);
    FillSlots();
    // Moved out first: the handler may add items, which may move the list.
    if (auto onFinished = std::move(_items[index].onFinished)) onFinished(outcome);
}

ImageDownloadQueue::Outcome ImageDownloadQueue::Accept(const Item& item, const plat::WebRequest& request) {
    if (request.Result() != plat::WebRequestResult::Success) return {false, false, request.Error()};
    if (!item.sha256.empty() && !eng::text::EqualsIgnoreCase(plat::Sha256Hex(request.Data()), item.sha256))
        return {false, true, "Hash mismatch"};
    Outcome outcome;
    outcome.success =
        plat::WriteAtomic(item.localPath, request.Data(), &outcome.error, plat::FlushMode::Batch);
    auto folder = item.localPath.parent_path();
    if (outcome.success &&
        std::find(_writtenFolders.begin(), _writtenFolders.end(), folder) == _writtenFolders.end())
        _writtenFolders.push_back(folder);
    return outcome;
}

void ImageDownloadQueue::FlushWrites() const {
    for (const auto& folder : _writtenFolders) plat::FlushBatch(folder);
}
