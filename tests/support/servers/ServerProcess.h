// ServerProcess: a child server process for test fixtures: start, readiness waits, orderly stop.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts argv (argv[0] is an absolute program path, no shell). stderr goes to logFile; stdout
    // too, unless captureStdout is set, in which case it is readable with ReadStdoutLine.
    // Throws std::runtime_error when the program cannot be started.
    void Start(const std::vector<std::string>& argv, const std::filesystem::path& logFile,
               bool captureStdout = false);

    // One line of the child's stdout, waiting at most until the deadline; throws on time-out or EOF.
    std::string ReadStdoutLine(std::chrono::steady_clock::time_point deadline);

    // Waits until a TCP connection to 127.0.0.1:port succeeds and, when given, proofFile exists (a
    // file the server writes only once it holds its port, so that a foreign listener on a raced
    // port is not taken for it). Returns false when the child exits first or the deadline passes.
    bool WaitUntilListening(int port, std::chrono::steady_clock::time_point deadline,
                            const std::filesystem::path& proofFile = {});

    bool IsRunning();
    // SIGTERM, then SIGKILL when the child is still there after a grace period. Idempotent.
    void Stop();

private:
    pid_t _pid = -1;
    int _stdoutFd = -1;
    std::string _stdoutBuffer;
};

// A port on 127.0.0.1 that was free a moment ago (bound to port 0, then released).
int PickFreeLoopbackPort();
// Whether a TCP connection to 127.0.0.1:port is accepted right now.
bool CanConnectToLoopback(int port);
// The deadline servers get to become ready.
std::chrono::steady_clock::time_point ServerStartDeadline();

}  // namespace testing_support
