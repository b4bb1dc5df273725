// Tasks: awaitable results of asynchronous operations (the `...Async` methods). A Task coroutine
// starts at once; continuations always resume on the main thread at the frame's continuation point.
// TaskSource completes a task by hand, from any thread; the first completion wins.
//
// Frames. A Task coroutine's frame lives until the coroutine ends; while it waits, the continuation
// queued for it is its only way on. When that continuation is dropped unrun (the queue is cleared at
// shut-down), the frame is destroyed with it. A TaskOwner (every Behaviour has one, see StartTask)
// ends the frames it adopted, and the frames they are waiting for, when its holder goes: their code
// after the pending co_await never runs and they complete as cancelled (TaskCanceled, silent).
//
// The g++ 12 rule. g++ 12 destroys the temporaries of a co_await expression twice when they own
// resources (a lambda's captures, a std::function, a string or vector built in the expression, a
// Task returned by a call). So never co_await a call or a temporary: name the task first,
//     Task<Page> opening = OpenAsync(url);   // not: co_await OpenAsync(url);
//     Page page = co_await opening;
// and pass a running routine by its handle (co_await handle) rather than through a lambda.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MainThread.h"
#include "engine/core/Routine.h"

namespace eng {

void ReportUnobservedTaskFailure(const std::exception_ptr& error);

// The failure of a task whose owner ended before it did.
class TaskCanceled : public std::runtime_error {
public:
    TaskCanceled() : std::runtime_error("task canceled: its owner was destroyed") {}
};

namespace detail {
class TaskFrame;
}

// A set of task frames that end together: a behaviour's tasks. Adopting a frame also adopts the
// frames it is waiting for, and every frame an adopted one awaits later. Made by make_shared.
class TaskOwner : public std::enable_shared_from_this<TaskOwner> {
public:
    TaskOwner() = default;
    TaskOwner(const TaskOwner&) = delete;
    TaskOwner& operator=(const TaskOwner&) = delete;
    ~TaskOwner() { CancelAll(true); }

    void Adopt(const std::shared_ptr<detail::TaskFrame>& frame);
    // Ends every adopted frame still running; once closed, frames adopted later end at once.
    void CancelAll(bool close);
    size_t RunningCount() const;

private:
    std::vector<std::weak_ptr<detail::TaskFrame>> _frames;
    bool _closed = false;
};

// An object whose member coroutines are its own tasks. A Task coroutine whose first parameter is a
// TaskHolder (a member coroutine's first is its object) is adopted by that holder as it starts, so it
// never runs on after the holder has ended its tasks; one started after that never runs at all and
// completes as canceled. Main thread only.
class TaskHolder {
public:
    TaskHolder() = default;
    // A copy owns none of the original's tasks.
    TaskHolder(const TaskHolder&) : TaskHolder() {}
    TaskHolder& operator=(const TaskHolder&) { return *this; }
    ~TaskHolder() { _tasks->CancelAll(true); }

    TaskOwner& Tasks() const { return *_tasks; }

private:
    std::shared_ptr<TaskOwner> _tasks = std::make_shared<TaskOwner>();
};

namespace detail {

// One Task coroutine frame: resumed by its continuation, destroyed when that continuation is
// dropped unrun or when its owner cancels it (at once, or as soon as it suspends if it is running).
// It is running from its creation (the body runs inline in its caller) until its first wait.
class TaskFrame : public std::enable_shared_from_this<TaskFrame> {
public:
    TaskFrame(std::coroutine_handle<> handle, std::function<void()> completeAsCanceled)
        : _handle(handle), _completeAsCanceled(std::move(completeAsCanceled)) {}

    void Resume();
    void Abandon();
    void Cancel();
    // The coroutine ended (its promise is being destroyed).
    void Ended() { _handle = {}; }
    bool IsAlive() const { return static_cast<bool>(_handle); }
    bool IsCanceled() const { return _canceled; }
    // This frame now waits for `callee` (null when the awaited task is no coroutine): it suspends.
    void Await(const std::shared_ptr<TaskFrame>& callee);
    std::shared_ptr<TaskFrame> Awaiting() const { return _awaiting.lock(); }
    bool IsOwned() const { return !_owner.expired(); }
    void SetOwner(const std::shared_ptr<TaskOwner>& owner) { _owner = owner; }

private:
    void DestroyFrame();

    std::coroutine_handle<> _handle;
    std::function<void()> _completeAsCanceled;
    std::weak_ptr<TaskFrame> _awaiting;
    std::weak_ptr<TaskOwner> _owner;
    bool _running = true;
    bool _canceled = false;
};

// The work queued to resume a waiting frame; dropped unrun, it destroys the frame.
std::function<void()> ContinuationOf(const std::shared_ptr<TaskFrame>& frame);

}  // namespace detail

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
class TaskState {
public:
    using Value = TaskValue<T>;

    ~TaskState() {
        if (_error && !_observed) ReportUnobservedTaskFailure(_error);
    }

    bool TrySetValue(Value value) {
        return Complete([&] { _value.emplace(std::move(value)); });
    }
    bool TrySetException(std::exception_ptr error) {
        return Complete([&] { _error = std::move(error); });
    }
    // Completes as canceled; nobody has to observe that failure.
    bool TrySetCanceled() {
        return Complete([&] {
            _error = std::make_exception_ptr(TaskCanceled());
            _observed = true;
        });
    }
    // Nobody can complete this task any more (its last source is gone): the frames waiting for it
    // would wait for ever, so their continuations are dropped, which ends them.
    void Abandon() {
        std::vector<std::function<void()>> continuations;
        std::lock_guard lock(_mutex);
        if (!_done) continuations.swap(_continuations);
    }
    // The coroutine frame computing this task, while it runs (none for a TaskSource's task).
    std::shared_ptr<detail::TaskFrame> Frame() const { return _frame.lock(); }
    void SetFrame(const std::shared_ptr<detail::TaskFrame>& frame) { _frame = frame; }

    bool IsDone() const {
        std::lock_guard lock(_mutex);
        return _done;
    }
    bool IsFaulted() const {
        std::lock_guard lock(_mutex);
        return _done && _error;
    }
    std::exception_ptr Error() {
        std::lock_guard lock(_mutex);
        _observed = true;
        return _error;
    }
    // The value, or the failure rethrown; marks a failure as observed.
    Value Get() {
        std::lock_guard lock(_mutex);
        if (!_done) throw std::logic_error("the task has not finished");
        _observed = true;
        if (_error) std::rethrow_exception(_error);
        return *_value;
    }
    // Runs `continuation` on the main thread once the task is done.
    void OnDone(std::function<void()> continuation) {
        {
            std::lock_guard lock(_mutex);
            if (!_done) {
                _continuations.push_back(std::move(continuation));
                return;
            }
        }
        MainThread::Post(std::move(continuation));
    }

private:
    template <class Setter>
    bool Complete(Setter&& set) {
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(_mutex);
            if (_done) return false;
            set();
            _done = true;
            continuations.swap(_continuations);
        }
        for (auto& continuation : continuations) MainThread::Post(std::move(continuation));
        return true;
    }

    mutable std::mutex _mutex;
    bool _done = false;
    bool _observed = false;
    std::optional<Value> _value;
    std::exception_ptr _error;
    std::vector<std::function<void()>> _continuations;
    std::weak_ptr<detail::TaskFrame> _frame;
};

template <class T>
class Task;

namespace detail {

struct TaskFrameHolder {
    std::shared_ptr<TaskFrame> frame;
    TaskFrameHolder() = default;
    TaskFrameHolder(const TaskFrameHolder&) = delete;
    ~TaskFrameHolder() {
        if (frame) frame->Ended();
    }
};

// A TaskHolder, told by its Tasks() rather than by its bases: a lambda coroutine's first parameter
// is its closure, whose type is still incomplete inside its body (and g++ deduces a member
// coroutine's object as a reference, hence remove_cvref where this is used).
template <class Holder>
concept HoldsTasks = requires(Holder& holder) {
    { holder.Tasks() } -> std::same_as<TaskOwner&>;
};

// The body of a frame canceled before it started (its owner had already ended) never runs.
struct StartUnlessCanceled {
    const TaskFrame* frame;
    bool await_ready() const noexcept { return !frame->IsCanceled(); }
    // Ending the frame here is its end: the caller gets the canceled task back.
    void await_suspend(std::coroutine_handle<> handle) const noexcept { handle.destroy(); }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromiseBase : TaskFrameHolder {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    // The holder the coroutine is a member of, adopting the frame as it is made.
    TaskOwner* startOwner = nullptr;

    TaskPromiseBase() = default;
    // The coroutine's first parameter (a member coroutine's object) owns it when it is a TaskHolder.
    template <class Holder, class... Args>
        requires HoldsTasks<std::remove_cvref_t<Holder>>
    explicit TaskPromiseBase(Holder& holder, Args&... /*rest*/) : startOwner(&holder.Tasks()) {}

    Task<T> get_return_object();
    StartUnlessCanceled initial_suspend() noexcept { return {frame.get()}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    // A task whose awaited task was canceled is canceled too: the cancellation goes up unreported.
    void unhandled_exception() {
        try {
            throw;
        } catch (const TaskCanceled&) {
            state->TrySetCanceled();
        } catch (...) {
            state->TrySetException(std::current_exception());
        }
    }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    using TaskPromiseBase<T>::TaskPromiseBase;
    template <class U>
    void return_value(U&& value) {
        this->state->TrySetValue(std::forward<U>(value));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    using TaskPromiseBase<void>::TaskPromiseBase;
    void return_void() { state->TrySetValue(std::monostate{}); }
};

}  // namespace detail

// A dropped Task is a compile error: hold it, await it, or say that it runs on alone with Detach().
template <class T>
class [[nodiscard("hold, await or Detach() the task")]] Task {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}

    static Task FromResult(TaskValue<T> value = {}) {
        auto state = std::make_shared<TaskState<T>>();
        state->TrySetValue(std::move(value));
        return Task(state);
    }
    static Task FromError(std::string message) {
        auto state = std::make_shared<TaskState<T>>();
        state->TrySetException(std::make_exception_ptr(std::runtime_error(std::move(message))));
        return Task(state);
    }

    bool IsValid() const { return static_cast<bool>(_state); }
    bool IsDone() const { return _state && _state->IsDone(); }
    bool IsFaulted() const { return _state && _state->IsFaulted(); }
    // The result; rethrows the failure of a failed task.
    TaskValue<T> Result() const { return _state->Get(); }
    std::string ErrorText() const { return _state ? DescribeException(_state->Error()) : std::string(); }
    const std::shared_ptr<TaskState<T>>& State() const { return _state; }
    // Lets the task run on alone (fire and forget): it keeps running, and a failure nobody awaited is
    // still reported. This handle is empty afterwards.
    void Detach() { _state.reset(); }

    struct Awaiter {
        std::shared_ptr<TaskState<T>> state;
        bool await_ready() const { return state->IsDone(); }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> handle) const {
            if constexpr (std::is_same_v<Promise, Routine::promise_type>) {
                handle.promise().wait = RoutineWait::Condition;
                handle.promise().condition = [s = state] { return s->IsDone(); };
            } else {
                static_assert(std::is_base_of_v<detail::TaskFrameHolder, Promise>,
                              "a Task is awaited by a Task or a Routine");
                const auto& frame = handle.promise().frame;
                frame->Await(state->Frame());
                state->OnDone(detail::ContinuationOf(frame));
            }
        }
        auto await_resume() const {
            if constexpr (std::is_void_v<T>)
                state->Get();
            else
                return state->Get();
        }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    std::shared_ptr<TaskState<T>> _state;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
    auto handle = std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this));
    frame = std::make_shared<TaskFrame>(handle, [weak = std::weak_ptr<TaskState<T>>(state)] {
        if (auto alive = weak.lock()) alive->TrySetCanceled();
    });
    state->SetFrame(frame);
    if (auto* owner = std::exchange(startOwner, nullptr)) owner->Adopt(frame);
    return Task<T>(state);
}

template <class T>
class TaskSource {
public:
    TaskSource() : _link(std::make_shared<Link>()) {}

    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    bool TrySetResult(U value) const {
        return _link->state->TrySetValue(std::move(value));
    }
    template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
    bool TrySetResult() const {
        return _link->state->TrySetValue(std::monostate{});
    }
    bool TrySetError(std::string message) const {
        return _link->state->TrySetException(std::make_exception_ptr(std::runtime_error(std::move(message))));
    }
    bool TrySetException(std::exception_ptr error) const {
        return _link->state->TrySetException(std::move(error));
    }
    bool IsDone() const { return _link->state->IsDone(); }
    Task<T> GetTask() const { return Task<T>(_link->state); }

private:
    // Shared by the copies of one source; the last copy to go abandons an unfinished task.
    struct Link {
        std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
        Link() = default;
        Link(const Link&) = delete;
        ~Link() { state->Abandon(); }
    };
    std::shared_ptr<Link> _link;
};

// Completes after `milliseconds` of real time.
Task<void> Delay(int milliseconds);

// Completes once every task has; fails with the first failure after all have ended.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<T> results;
    std::exception_ptr firstError;
    for (auto& task : tasks) {
        try {
            results.push_back(co_await task);
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
    co_return results;
}

}  // namespace eng
