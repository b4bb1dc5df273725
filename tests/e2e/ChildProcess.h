// ChildProcess: a program started without a shell, with extra environment and its stderr in a
// file, that can be waited for with a deadline and is killed if still running when dropped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/WaitUntil.h"

namespace e2e {

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, std::vector<std::string> extraEnvironment = {},
                 std::string stderrPath = "/dev/null");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }
    // The exit code, or -1 when it did not end before the deadline (or died from a signal).
    int WaitForExit(std::chrono::milliseconds timeout);
    void Signal(int signal) const;

private:
    pid_t _pid = -1;
    bool _exited = false;
};

// What a program printed on stdout (empty when it failed).
std::string OutputOf(std::vector<std::string> arguments, std::vector<std::string> extraEnvironment = {});
using testing_support::WaitUntil;

}  // namespace e2e
