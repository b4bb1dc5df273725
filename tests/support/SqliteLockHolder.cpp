// SqliteLockHolder: fork, BEGIN EXCLUSIVE, a pipe each way to say "held" and "release".
#include "support/SqliteLockHolder.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Keeps a database locked from a forked child, because a lock held by another process conflicts as
// another program's would. The child reports the outcome as one byte, then blocks on the second
// pipe until the parent writes to it, and leaves through _exit, which skips the exit handlers and
// stream buffers copied from the parent.
SqliteLockHolder::SqliteLockHolder(const std::filesystem::path& file) {
    if (::pipe(_held) != 0 || ::pipe(_release) != 0) return;
    _pid = ::fork();
    if (_pid == 0) {
        sqlite3* connection = nullptr;
        const bool locked = sqlite3_open(file.c_str(), &connection) == SQLITE_OK &&
                            sqlite3_exec(connection, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        char signal = locked ? 'y' : 'n';
        (void)!::write(_held[1], &signal, 1);
        (void)!::read(_release[0], &signal, 1);
        ::_exit(0);
    }
    char signal = 0;
    _locked = _pid > 0 && ::read(_held[0], &signal, 1) == 1 && signal == 'y';
}

SqliteLockHolder::~SqliteLockHolder() {
    Release();
    for (int descriptor : {_held[0], _held[1], _release[0], _release[1]})
        if (descriptor >= 0) ::close(descriptor);
}

void SqliteLockHolder::Release() {
    // Makes a second call harmless, as when the destructor follows an explicit release.
    if (_pid <= 0) return;
    char go = 'g';
    (void)!::write(_release[1], &go, 1);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
}

}  // namespace testing_support
