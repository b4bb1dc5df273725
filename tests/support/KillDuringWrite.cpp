// KillDuringWrite: the child process under a file-size limit or killed when ready, and how it ended.
#include "support/KillDuringWrite.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Runs work in a forked child that is meant to die abruptly, and tells from its wait status how it
// ended. One function lets the kernel kill it at a file-size limit, the other kills it once it
// reports through a pipe that it is ready.
WriteEnd RunKilledPastBytes(std::uint64_t limitBytes, const std::function<void()>& write) {
    pid_t child = ::fork();
    if (child < 0) return WriteEnd::Failed;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit cap{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        // An exception becomes exit code 2, reported as Failed, and does not unwind into the
        // parent's test code copied by the fork.
        try {
            write();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    // Waits again when a signal interrupts the call.
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return WriteEnd::Killed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return WriteEnd::Finished;
    return WriteEnd::Failed;
}

bool RunKilledWhenReady(const std::function<void(const std::function<void()>& ready)>& work,
                        int deadlineSeconds) {
    int channel[2];
    if (::pipe(channel) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(channel[0]);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        try {
            work([&] {
                const char byte = 1;
                (void)!::write(channel[1], &byte, 1);
                // Never returning keeps the objects in `work` alive, so no destructor can save
                // data before the kill.
                for (;;) ::pause();
            });
        } catch (...) {
        }
        ::_exit(2);
    }
    ::close(channel[1]);
    pollfd waiting{channel[0], POLLIN, 0};
    char byte = 0;
    // If the child ends early, the closed pipe also wakes poll, but read then returns 0 and
    // `reached` is false.
    const bool reached =
        ::poll(&waiting, 1, deadlineSeconds * 1000) == 1 && ::read(channel[0], &byte, 1) == 1;
    ::close(channel[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace testing_support
