// KillDuringWrite: runs a piece of code in a child process that is killed the way a crash or a pulled plug
// stops it: by the system the moment it writes past a given size into any file, or by SIGKILL once it
// reports the state under test.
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
// signal ends the process) and exits. The parent waits for it and says how it ended. Only the forking
// thread goes on in the child: fork while no other thread (a prefs store's writer) holds work the
// child needs.
WriteEnd RunKilledPastBytes(std::uint64_t limitBytes, const std::function<void()>& write);

// Forks; the child runs `work`, which calls its argument once it has reached the state under test and
// then stops there. The parent waits for that call (at most `deadlineSeconds`), kills the child with
// SIGKILL as a crash or a pulled plug would, and says whether it was killed that way.
bool RunKilledWhenReady(const std::function<void(const std::function<void()>& ready)>& work,
                        int deadlineSeconds = 60);

}  // namespace testing_support
