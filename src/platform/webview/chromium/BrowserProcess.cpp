// BrowserProcess: fork+exec of Chromium with the pipe on fds 3/4, process-group ownership and reaping.
#include "platform/webview/chromium/BrowserProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/webview/chromium/ProfileProcesses.h"

namespace plat::cdp {
namespace {

// The descriptors Chromium's --remote-debugging-pipe uses: it reads commands from 3, writes to 4.
constexpr int BROWSER_COMMAND_FD = 3;
constexpr int BROWSER_REPLY_FD = 4;
constexpr std::chrono::milliseconds KILL_WAIT{5000};

bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string SearchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (IsExecutable(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

std::string Resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) return IsExecutable(program) ? program : std::string();
    return SearchPath(program);
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Everything the child needs, prepared before fork so the child only makes async-signal-safe calls.
// The environment carries the profile's mark (see ProfileProcesses).
struct ChildSetup {
    pid_t parent;
    int commandRead;
    int replyWrite;
    int output;
    std::vector<char*> argv;
    std::vector<char*> environment;
};

[[noreturn]] void RunChild(const ChildSetup& setup) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != setup.parent) _exit(127);  // the parent died before the signal was armed
    // Lift the pipe ends above 4 first, so the dup2 calls below cannot overwrite each other.
    int commandRead = fcntl(setup.commandRead, F_DUPFD, 10);
    int replyWrite = fcntl(setup.replyWrite, F_DUPFD, 10);
    int devNull = open("/dev/null", O_RDONLY);
    if (commandRead < 0 || replyWrite < 0 || devNull < 0) _exit(127);
    dup2(devNull, STDIN_FILENO);
    dup2(setup.output, STDOUT_FILENO);
    dup2(setup.output, STDERR_FILENO);
    dup2(commandRead, BROWSER_COMMAND_FD);
    dup2(replyWrite, BROWSER_REPLY_FD);
    syscall(SYS_close_range, BROWSER_REPLY_FD + 1, ~0U, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execve(setup.argv[0], setup.argv.data(), setup.environment.data());
    _exit(127);
}

}  // namespace

BrowserProcess::~BrowserProcess() { Stop(std::chrono::milliseconds(0)); }

std::string BrowserProcess::FindExecutable(const std::string& requested) {
    if (!requested.empty()) return Resolve(requested);
    if (const char* fromEnvironment = std::getenv("TAVOLIN_BROWSER"); fromEnvironment && *fromEnvironment) {
        return Resolve(fromEnvironment);
    }
    return Resolve("chromium");
}

std::vector<std::string> BrowserProcess::Arguments(const BrowserOptions& options) {
    std::vector<std::string> arguments = {
        "--headless=new",
        "--remote-debugging-pipe",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-gpu",
        "--disable-quic",
        "--user-data-dir=" + options.profileFolder.string(),
    };
    if (options.autoplay) arguments.push_back("--autoplay-policy=no-user-gesture-required");
    if (!options.language.empty()) {
        arguments.push_back("--lang=" + options.language);
        arguments.push_back("--accept-lang=" + options.language);
    }
    // Chromium's sandbox cannot run as root; everywhere else it stays on.
    if (geteuid() == 0) arguments.push_back("--no-sandbox");
    arguments.push_back("about:blank");
    return arguments;
}

bool BrowserProcess::Start(const BrowserOptions& requested, BrowserPipes& pipes, std::string& error) {
    if (IsStarted() && !_reaped) {
        error = "the browser is already started";
        return false;
    }
    BrowserOptions options = requested;
    std::string executable = FindExecutable(options.executable);
    if (executable.empty()) {
        error = "no Chromium executable found (set TAVOLIN_BROWSER or install chromium)";
        return false;
    }
    std::error_code folderError;
    options.profileFolder = std::filesystem::absolute(options.profileFolder).lexically_normal();
    std::filesystem::create_directories(options.profileFolder, folderError);
    if (folderError) {
        error = "cannot create the browser profile folder: " + folderError.message();
        return false;
    }
    if (size_t leftovers = ProfileProcesses::KillAll(options.profileFolder)) {
        eng::Log::Warning("[Browser] Ended " + std::to_string(leftovers) +
                          " browser processes left on the profile");
    }

    int commandPipe[2];
    int replyPipe[2];
    if (pipe2(commandPipe, O_CLOEXEC) != 0) {
        error = ErrnoText("pipe");
        return false;
    }
    if (pipe2(replyPipe, O_CLOEXEC) != 0) {
        error = ErrnoText("pipe");
        close(commandPipe[0]);
        close(commandPipe[1]);
        return false;
    }
    std::string outputPath = (options.profileFolder / "browser-output.log").string();
    int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    std::vector<std::string> arguments = Arguments(options);
    arguments.insert(arguments.begin(), executable);
    ChildSetup setup{getpid(), commandPipe[0], replyPipe[1], output < 0 ? STDERR_FILENO : output, {}, {}};
    for (auto& argument : arguments) setup.argv.push_back(argument.data());
    setup.argv.push_back(nullptr);
    std::string mark = ProfileProcesses::EnvironmentMark(options.profileFolder);
    const std::string markName = mark.substr(0, mark.find('=') + 1);
    for (char** entry = environ; *entry; ++entry) {
        if (std::string_view(*entry).substr(0, markName.size()) != markName)
            setup.environment.push_back(*entry);
    }
    setup.environment.push_back(mark.data());
    setup.environment.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) RunChild(setup);
    int forkErrno = errno;
    close(commandPipe[0]);
    close(replyPipe[1]);
    if (output >= 0) close(output);
    if (pid < 0) {
        errno = forkErrno;
        error = ErrnoText("fork");
        close(commandPipe[1]);
        close(replyPipe[0]);
        return false;
    }
    setpgid(pid, pid);  // also here, so the group exists before either side runs on
    _pid = pid;
    _pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    _reaped = false;
    if (_pidFd < 0) {
        error = ErrnoText("pidfd_open");
        KillGroupAndReap();
        close(commandPipe[1]);
        close(replyPipe[0]);
        return false;
    }
    _exitDescription.clear();
    pipes = BrowserPipes{commandPipe[1], replyPipe[0]};
    eng::Log::Info("[Browser] Started " + executable + " (pid " + std::to_string(pid) + ")");
    return true;
}

void BrowserProcess::Stop(std::chrono::milliseconds grace) {
    if (!IsStarted() || _reaped) return;
    if (!WaitForExit(grace)) {
        kill(-_pid, SIGKILL);
        WaitForExit(KILL_WAIT);
    }
    KillGroupAndReap();
}

bool BrowserProcess::HasExited() {
    if (!IsStarted()) return false;
    if (_reaped) return true;
    if (!WaitForExit(std::chrono::milliseconds(0))) return false;
    KillGroupAndReap();
    return true;
}

bool BrowserProcess::WaitForExit(std::chrono::milliseconds timeout) {
    pollfd exited{_pidFd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&exited, 1, int(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// The leader is still a zombie here, so its pid (the group id) cannot have been reused yet.
void BrowserProcess::KillGroupAndReap() {
    kill(-_pid, SIGKILL);
    int status = 0;
    pid_t result;
    do {
        result = waitpid(_pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    _exitDescription = result == _pid ? DescribeStatus(status) : "ended";
    _reaped = true;
    if (_pidFd >= 0) close(_pidFd);
    _pidFd = -1;
}

}  // namespace plat::cdp
