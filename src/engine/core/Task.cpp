// Task helpers: failure descriptions, the unobserved-failure report, Delay and WhenAll.
#include "engine/core/Task.h"

#include "engine/core/Log.h"

namespace eng {

void ReportUnobservedTaskFailure(const std::exception_ptr& error) {
    Log::Error("Échec de tâche non observé : " + DescribeException(error));
}

Task<void> Delay(int milliseconds) {
    TaskSource<void> source;
    MainThread::PostAfter(milliseconds / 1000.0, [source] { source.TrySetResult(); });
    return source.GetTask();
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr firstError;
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
