// Task helpers: the unobserved-failure report, frame ownership and ending, Delay and WhenAll.
#include "engine/core/Task.h"

#include "engine/core/Log.h"

namespace eng {

void ReportUnobservedTaskFailure(const std::exception_ptr& error) {
    Log::Error("[Task] Unobserved task failure: " + DescribeException(error));
}

void TaskOwner::Adopt(const std::shared_ptr<detail::TaskFrame>& frame) {
    // Follows the chain of awaited frames and stops at one that has ended or already has an owner.
    for (auto current = frame; current && current->IsAlive() && !current->IsOwned();
         current = current->Awaiting()) {
        if (_closed) {
            current->Cancel();
            continue;
        }
        // Frames that are gone are pruned on each adoption, so the list doesn't grow with finished
        // tasks.
        std::erase_if(_frames, [](const auto& weak) { return weak.expired(); });
        _frames.push_back(current);
        current->SetOwner(shared_from_this());
    }
}

void TaskOwner::CancelAll(bool close) {
    _closed = _closed || close;
    // Moved out first, so a cancellation that reaches back into this owner can't disturb the loop.
    auto frames = std::move(_frames);
    _frames.clear();
    for (auto& weak : frames)
        if (auto frame = weak.lock()) frame->Cancel();
}

size_t TaskOwner::RunningCount() const {
    size_t count = 0;
    for (const auto& weak : _frames)
        if (auto frame = weak.lock(); frame && frame->IsAlive()) ++count;
    return count;
}

namespace detail {

void TaskFrame::Resume() {
    // Keeps this object alive while its coroutine frame, which holds a reference to it, may be
    // destroyed.
    auto keep = shared_from_this();
    if (!_handle) return;
    if (_canceled) return DestroyFrame();
    _awaiting.reset();
    _running = true;
    _handle.resume();
    _running = false;
    // Canceled while running: the frame is destroyed once it suspends. If the coroutine ended
    // instead, Ended() has emptied the handle.
    if (_canceled && _handle) DestroyFrame();
}

void TaskFrame::Abandon() {
    auto keep = shared_from_this();
    if (_handle && !_running) DestroyFrame();
}

void TaskFrame::Cancel() {
    auto keep = shared_from_this();
    if (_canceled || !_handle) return;
    _canceled = true;
    // Completing first means waiters get the cancellation, and a result the running body still
    // returns is ignored.
    if (auto complete = std::exchange(_completeAsCanceled, {})) complete();
    if (!_running) DestroyFrame();
}

void TaskFrame::Await(const std::shared_ptr<TaskFrame>& callee) {
    _running = false;
    _awaiting = callee;
    if (!callee) return;
    // A frame canceled before this wait passes the cancellation on to its callee.
    if (_canceled)
        callee->Cancel();
    else if (auto owner = _owner.lock())
        owner->Adopt(callee);
}

void TaskFrame::DestroyFrame() {
    // Emptied before destroy(), so destructors that call back in can't destroy the frame twice.
    if (auto handle = std::exchange(_handle, {})) handle.destroy();
}

namespace {
// Shared by the copies of one continuation: resumes the frame once, or ends it if never run.
struct PendingResume {
    std::shared_ptr<TaskFrame> frame;
    bool ran = false;
    ~PendingResume() {
        if (!ran) frame->Abandon();
    }
};
}  // namespace

std::function<void()> ContinuationOf(const std::shared_ptr<TaskFrame>& frame) {
    auto pending = std::make_shared<PendingResume>();
    pending->frame = frame;
    return [pending] {
        // Set before resuming, so dropping the last copy later doesn't abandon the frame.
        pending->ran = true;
        pending->frame->Resume();
    };
}

}  // namespace detail

Task<void> Delay(int milliseconds) {
    TaskSource<void> source;
    // 250 becomes 0.25 seconds. The lambda's copy of the source keeps the task from being
    // abandoned when this function returns.
    MainThread::PostAfter(milliseconds / 1000.0, [source] { source.TrySetResult(); });
    return source.GetTask();
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr firstError;
    // Tasks are awaited in list order, so the error kept is the first in the list, not the
    // earliest in time.
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

}  // namespace eng
