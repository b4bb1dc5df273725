// Tasks: awaitable results of asynchronous operations (the `...Async` methods). A Task coroutine
// starts at once; continuations always resume on the main thread at the frame's continuation point.
// TaskSource completes a task by hand, from any thread; the first completion wins.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MainThread.h"
#include "engine/core/Routine.h"

namespace eng {

void ReportUnobservedTaskFailure(const std::exception_ptr& error);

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
        if (!_done) throw std::logic_error("la tâche n'est pas terminée");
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
};

template <class T>
class Task;

namespace detail {

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->TrySetException(std::current_exception()); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    template <class U>
    void return_value(U&& value) {
        this->state->TrySetValue(std::forward<U>(value));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    void return_void() { state->TrySetValue(std::monostate{}); }
};

}  // namespace detail

template <class T>
class Task {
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

    struct Awaiter {
        std::shared_ptr<TaskState<T>> state;
        bool await_ready() const { return state->IsDone(); }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> handle) const {
            if constexpr (std::is_same_v<Promise, Routine::promise_type>) {
                handle.promise().wait = RoutineWait::Condition;
                handle.promise().condition = [s = state] { return s->IsDone(); };
            } else {
                state->OnDone([handle] { handle.resume(); });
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
    return Task<T>(state);
}

template <class T>
class TaskSource {
public:
    TaskSource() : _state(std::make_shared<TaskState<T>>()) {}

    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    bool TrySetResult(U value) const {
        return _state->TrySetValue(std::move(value));
    }
    template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
    bool TrySetResult() const {
        return _state->TrySetValue(std::monostate{});
    }
    bool TrySetError(std::string message) const {
        return _state->TrySetException(std::make_exception_ptr(std::runtime_error(std::move(message))));
    }
    bool TrySetException(std::exception_ptr error) const { return _state->TrySetException(std::move(error)); }
    bool IsDone() const { return _state->IsDone(); }
    Task<T> GetTask() const { return Task<T>(_state); }

private:
    std::shared_ptr<TaskState<T>> _state;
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
