// KillDuringWrite: the child process under a file-size limit, and how it ended.
#include "support/KillDuringWrite.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

WriteEnd RunKilledPastBytes(std::uint64_t limitBytes, const std::function<void()>& write) {
    pid_t child = ::fork();
    if (child < 0) return WriteEnd::Failed;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit cap{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        try {
            write();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return WriteEnd::Killed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return WriteEnd::Finished;
    return WriteEnd::Failed;
}

}  // namespace testing_support
