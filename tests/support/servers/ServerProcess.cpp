// ServerProcess: posix_spawn-based child process with polling readiness waits and SIGTERM/SIGKILL stop.
#include "support/servers/ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

// Runs one child server and tells when it is ready, with helpers that pick and probe loopback
// ports. Start spawns the child, ReadStdoutLine and WaitUntilListening wait on it, and Stop ends
// it and closes its pipe. _pid becomes -1 once the child is reaped, so a later Stop cannot signal
// an unrelated process that got the same id. Call Stop before starting another child on the same
// object.
extern char** environ;

namespace testing_support {
namespace {

// How long Stop waits after SIGTERM before it sends SIGKILL.
constexpr auto kStopGrace = std::chrono::seconds(5);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

sockaddr_in LoopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 makes bind choose a free one, as PickFreeLoopbackPort needs.
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never negative, because poll takes a negative timeout as no limit. Fractions are dropped:
    // 2.7 ms left gives 2.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ServerProcess::~ServerProcess() { Stop(); }

void ServerProcess::Start(const std::vector<std::string>& argv, const std::filesystem::path& logFile,
                          bool captureStdout) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appending keeps the output of earlier attempts that used the same log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    int pipeFds[2] = {-1, -1};
    if (captureStdout) {
        // The flag closes both original ends in the child at exec; the copy made by dup2 does not
        // inherit it, so stdout stays open.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    } else {
        // File actions run in the order they were added, so stderr already points at the log when
        // it is copied.
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    }

    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Does not search PATH, so argv[0] must be a path. The error comes back as the return value,
    // not in errno.
    int status = posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (captureStdout) {
        // While the parent held this end open, reading would never report end of file after the
        // child exits.
        close(pipeFds[1]);
        _stdoutFd = pipeFds[0];
    }
    if (status != 0) {
        // The pid is unspecified after a failed spawn and must not be signalled.
        _pid = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(status));
    }
}

std::string ServerProcess::ReadStdoutLine(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        auto newline = _stdoutBuffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = _stdoutBuffer.substr(0, newline);
            // One read may bring more than a line: "4021\nab" returns "4021" and keeps "ab" for
            // the next call.
            _stdoutBuffer.erase(0, newline + 1);
            return line;
        }
        pollfd waitFor{_stdoutFd, POLLIN, 0};
        int ready = poll(&waitFor, 1, MillisecondsUntil(deadline));
        // A signal cut the wait short; the next round works out the remaining time again.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) throw std::runtime_error("server printed no line before the deadline");
        char chunk[256];
        ssize_t got = read(_stdoutFd, chunk, sizeof chunk);
        if (got <= 0) throw std::runtime_error("server closed its output before printing a line");
        _stdoutBuffer.append(chunk, static_cast<size_t>(got));
    }
}

bool ServerProcess::WaitUntilListening(int port, std::chrono::steady_clock::time_point deadline,
                                       const std::filesystem::path& proofFile) {
    while (std::chrono::steady_clock::now() < deadline) {
        // A child that has exited will not become ready, so give up without waiting for the
        // deadline.
        if (!IsRunning()) return false;
        bool proven = proofFile.empty() || std::filesystem::exists(proofFile);
        // Some other process may be answering on this port, so the child must still be alive after
        // the connection succeeds.
        if (proven && CanConnectToLoopback(port)) return IsRunning();
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

bool ServerProcess::IsRunning() {
    if (_pid <= 0) return false;
    int status = 0;
    // With WNOHANG, 0 means still running. Any other result means the child has just been reaped
    // or cannot be waited for, so the pid is dropped.
    if (waitpid(_pid, &status, WNOHANG) == 0) return true;
    _pid = -1;
    return false;
}

void ServerProcess::Stop() {
    if (IsRunning()) {
        kill(_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + kStopGrace;
        while (IsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollInterval);
        if (IsRunning()) {
            kill(_pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait only collects the exit status.
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }
    // Outside the block above, so the pipe is also closed when the child exited on its own.
    if (_stdoutFd >= 0) {
        close(_stdoutFd);
        _stdoutFd = -1;
    }
}

int PickFreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // The port is free again from here on, so callers must allow for another process taking it
    // before they use it.
    if (fd >= 0) close(fd);
    if (!ok) throw std::runtime_error("cannot bind a loopback port");
    return ntohs(address.sin_port);
}

bool CanConnectToLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address = LoopbackAddress(port);
    // Tests only the handshake, which the kernel completes for a listening socket even before the
    // program calls accept.
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// The time counts from this call, so waits that share one result also share its ten seconds.
std::chrono::steady_clock::time_point ServerStartDeadline() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(10);
}

}  // namespace testing_support
