// PinCheck: a worker of the pool hashes the typed PIN and completes a TaskSource, whose awaiting
// code resumes on the main thread; the job holds only copies, so it outlives nothing it needs.
#include "parent/PinCheck.h"

#include "engine/core/WorkerPool.h"
#include "parent/PinHash.h"

namespace {

bool MatchesNoThrow(const std::string& expected, const std::string& typed) {
    try {
        return PinHash::Matches(expected, typed);
    } catch (...) {
        return false;
    }
}

}  // namespace

eng::Task<bool> MatchesPinAsync(const std::string& expected, const std::string& typed) {
    if (!PinHash::IsHashedForm(expected)) return eng::Task<bool>::FromResult(MatchesNoThrow(expected, typed));
    eng::TaskSource<bool> source;
    const bool queued = eng::WorkerPool::Run([source, expected, typed] {
        source.TrySetResult(MatchesNoThrow(expected, typed));
    });
    // No worker to be had: hash here rather than refuse a correct PIN.
    if (!queued) source.TrySetResult(MatchesNoThrow(expected, typed));
    return source.GetTask();
}
