// ChildProcess: posix_spawn with redirected streams and an environment of our own.
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts programs straight from an argument list, then either keeps the pid for later waiting and
// signalling or reads stdout through to its end. Both routes go through Spawn, which sets up the
// child's streams and environment. A pid of -1 stands for a failed start, and the later steps
// check for it before they wait or signal.
extern char** environ;

namespace e2e {
namespace {

// Inherited variables give way to `extra` by name: with "HOME=/tmp/a" added, an inherited
// "HOME=/root" is dropped while "HOMEPAGE=x" stays, since the "=" is part of the compared prefix.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> result(extra);
    for (char** entry = environ; *entry; ++entry) {
        std::string line(*entry);
        std::string name = line.substr(0, line.find('='));
        bool overridden = false;
        for (const std::string& added : extra) overridden |= added.rfind(name + "=", 0) == 0;
        if (!overridden) result.push_back(line);
    }
    return result;
}

// The pointers borrow the strings' own buffers, so `strings` must stay alive and unchanged until
// the spawn call is over; the closing null marks the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t Spawn(std::vector<std::string> arguments, const std::vector<std::string>& extra, int stdoutFd,
            const std::string& stderrPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> environment = EnvironmentWith(extra);
    auto argv = Pointers(arguments);
    auto envp = Pointers(environment);
    pid_t pid = -1;
    // The p variant searches PATH for a bare program name. Failure comes back as the return value,
    // and pid is then reset because its content is unspecified.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> arguments, std::vector<std::string> extraEnvironment,
                           std::string stderrPath)
    : _pid(Spawn(std::move(arguments), extraEnvironment, -1, stderrPath)) {}

ChildProcess::~ChildProcess() {
    // A reaped pid may already belong to another process, so it must not be killed.
    if (_pid <= 0 || _exited) return;
    kill(_pid, SIGKILL);
    // Collects the killed child so that no zombie stays behind.
    waitpid(_pid, nullptr, 0);
}

int ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (_pid <= 0) return -1;
    int status = 0;
    // WNOHANG makes each try return at once; the try that matches also reaps the child, hence
    // _exited below.
    bool ended = WaitUntil([&] { return waitpid(_pid, &status, WNOHANG) == _pid; }, timeout);
    if (!ended) return -1;
    _exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Signal(int signal) const {
    if (_pid > 0 && !_exited) kill(_pid, signal);
}

std::string OutputOf(std::vector<std::string> arguments, std::vector<std::string> extraEnvironment) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    pid_t pid = Spawn(std::move(arguments), extraEnvironment, ends[1], "/dev/null");
    // While the parent holds a write end, the read loop would never see end of file.
    close(ends[1]);
    std::string output;
    char buffer[256];
    ssize_t count;
    // Drained before waiting: a child blocked on a full pipe would never exit.
    while (pid > 0 && (count = read(ends[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(count));
    close(ends[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

}  // namespace e2e
