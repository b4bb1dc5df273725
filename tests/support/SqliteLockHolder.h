// SqliteLockHolder: a second process that holds an SQLite file's write lock until released.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace testing_support {

class SqliteLockHolder {
public:
    // Forks a process that opens `file` and runs BEGIN EXCLUSIVE; returns once it holds the lock
    // (Locked()) or could not take it. Make it while no preferences store of this process is open:
    // the child must not inherit a lock another thread held at the fork.
    explicit SqliteLockHolder(const std::filesystem::path& file);
    ~SqliteLockHolder();
    SqliteLockHolder(const SqliteLockHolder&) = delete;
    SqliteLockHolder& operator=(const SqliteLockHolder&) = delete;

    bool Locked() const { return _locked; }
    // Ends the transaction and the process.
    void Release();

private:
    int _held[2] = {-1, -1};
    int _release[2] = {-1, -1};
    pid_t _pid = -1;
    bool _locked = false;
};

}  // namespace testing_support
