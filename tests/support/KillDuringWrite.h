// KillDuringWrite: runs a piece of code in a child process that the system kills the moment it writes past
// a given size into any file, the way a crash or a pulled plug stops a write half-way.
#pragma once

#include <cstdint>
#include <functional>

namespace testing_support {

enum class WriteEnd {
    Killed,    // the child wrote past the limit and was killed by the system there
    Finished,  // the code returned without ever writing past the limit
    Failed,    // the code threw, or the child died of something else
};

// Forks; the child runs `write` with every file it writes capped at `limitBytes` (RLIMIT_FSIZE, whose
// signal ends the process) and exits. The parent waits for it and says how it ended.
WriteEnd RunKilledPastBytes(std::uint64_t limitBytes, const std::function<void()>& write);

}  // namespace testing_support
