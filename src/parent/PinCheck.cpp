// PinCheck: a detached worker thread hashes the typed PIN and completes a TaskSource, whose awaiting
// code resumes on the main thread; the worker holds only copies, so it outlives nothing it needs.
#include "parent/PinCheck.h"

#include <system_error>
#include <thread>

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
    try {
        std::thread([source, expected, typed] {
            source.TrySetResult(MatchesNoThrow(expected, typed));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: hash here rather than refuse a correct PIN.
        source.TrySetResult(MatchesNoThrow(expected, typed));
    }
    return source.GetTask();
}
