// BrowserProcess: fork+exec of Chromium with the pipe on fds 3/4, its private display when it has one,
// process-group ownership and reaping.
#include "platform/webview/chromium/BrowserProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/webview/chromium/ProfilePreferences.h"
#include "platform/webview/chromium/ProfileProcesses.h"

namespace plat::cdp {
namespace {

// The descriptors Chromium's --remote-debugging-pipe uses: it reads commands from 3, writes to 4.
constexpr int BROWSER_COMMAND_FD = 3;
// RunChild closes every descriptor above this one before exec, so it is also the highest number
// the browser inherits.
constexpr int BROWSER_REPLY_FD = 4;
// Bounds the wait in Stop() after the group has been sent SIGKILL; the waitpid that follows has no
// limit of its own.
constexpr std::chrono::milliseconds KILL_WAIT{5000};
// The display server writes its display number on this descriptor (its -displayfd).
constexpr int DISPLAY_NUMBER_FD = 3;
// Covers the whole start of the display in ReadDisplayName, not a single read.
constexpr std::chrono::milliseconds DISPLAY_START_WAIT{10000};
// An array and not a pointer, so sizeof minus 1 gives the length of the prefix: 9 characters.
constexpr char DISPLAY_VARIABLE[] = "DISPLAY=:";
constexpr size_t DISPLAY_COOKIE_BYTES = 16;
constexpr char DISPLAY_AUTHORITY_FILE[] = "private-display.xauth";

bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Tries the PATH folders in order and returns the first match, or "" if there is none. An empty
// folder means the current one. The loop runs while start <= size so that a trailing colon counts:
// for "/usr/bin:" (9 characters) the second pass starts at 9, finds an empty folder and tries
// "./name".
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

// A name with a slash is taken as a path and never looked up on PATH. Both ways give "" when there
// is nothing executable, which callers read as not found.
std::string Resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) return IsExecutable(program) ? program : std::string();
    return SearchPath(program);
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

// Reads errno, so it has to run before a cleanup call such as close() can change it.
std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Everything the child needs, prepared before fork so the child only makes async-signal-safe calls.
// The environment carries the profile's mark (see ProfileProcesses). With a private display, the
// child first starts the display server, reads its number, hands it on to the app and fills in the
// DISPLAY entry of the browser's environment.
struct ChildSetup {
    // Taken before fork. The child compares it with getppid() to notice a parent that has already
    // died.
    pid_t parent = -1;
    int commandRead = -1;
    int replyWrite = -1;
    int output = -1;
    // These pointers borrow from strings owned by Start() and DisplayServerStart, which must stay
    // alive and unmoved until fork. The argument lists and the environment end with the null
    // pointer execve needs.
    std::vector<char*> argv;
    std::vector<char*> environment;
    std::vector<char*> displayServerArgv;  // empty: headless
    int displayRead = -1;
    int displayWrite = -1;
    int reportWrite = -1;
    char* displayEntry = nullptr;  // "DISPLAY=:" followed by room for the number
    // The size of the whole entry, prefix included: 9 + 16 = 25 bytes.
    size_t displayEntrySize = 0;
};

// In the child: starts the display server in the same process group (it dies with the browser)
// and waits for its number.
bool StartDisplayServer(const ChildSetup& setup) {
    // Lifted to 10 or above so that the dup2 onto descriptor 3 always makes a real copy. If the
    // pipe end already were 3, dup2 would do nothing and its close-on-exec flag would close it at
    // exec.
    int displayWrite = fcntl(setup.displayWrite, F_DUPFD, 10);
    if (displayWrite < 0) return false;
    pid_t server = fork();
    if (server < 0) return false;
    if (server == 0) {
        // A parent-death signal is not inherited through fork, so the server arms its own. Its
        // parent is the process that goes on to exec the browser under the same pid.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0) _exit(127);
        dup2(devNull, STDIN_FILENO);
        // The output goes to 1 and 2 before 3 is overwritten, because the log's own descriptor may
        // be number 3.
        dup2(setup.output, STDOUT_FILENO);
        dup2(setup.output, STDERR_FILENO);
        dup2(displayWrite, DISPLAY_NUMBER_FD);
        syscall(SYS_close_range, DISPLAY_NUMBER_FD + 1, ~0U, 0);
        execve(setup.displayServerArgv[0], setup.displayServerArgv.data(), setup.environment.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the app.
        _exit(127);
    }
    // Both copies of the write end must go. With one left open here, the read below would never
    // see the end of the pipe if the server died, and would block.
    close(displayWrite);
    close(setup.displayWrite);
    char digits[16];
    size_t length = 0;
    // The number may arrive in pieces, such as "9" and then "9\n", so reading goes on until the
    // newline or until the buffer is full.
    while (length < sizeof digits && (length == 0 || digits[length - 1] != '\n')) {
        ssize_t count = read(setup.displayRead, digits + length, sizeof digits - length);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;  // the server ended without a display
        length += size_t(count);
    }
    if (digits[length - 1] != '\n') return false;
    const size_t prefix = sizeof DISPLAY_VARIABLE - 1;
    // For "99\n" the length is 3 and 9 + 3 = 12 fits in 25. The two digits go to indexes 9 and 10,
    // and the terminator takes the newline's place at 11. A full buffer of 16 just fits.
    if (prefix + length > setup.displayEntrySize) return false;
    // The environment already points at this buffer, so filling it in place is enough for the
    // later execve and nothing has to be allocated.
    memcpy(setup.displayEntry + prefix, digits, length - 1);
    setup.displayEntry[prefix + length - 1] = '\0';
    // The newline is sent along, because ReadDisplayName waits for it as the end of the number.
    if (write(setup.reportWrite, digits, length) != ssize_t(length)) return false;
    close(setup.reportWrite);
    close(setup.displayRead);
    return true;
}

[[noreturn]] void RunChild(const ChildSetup& setup) {
    // Comes before the display server is forked, so the server inherits the new group and is
    // reached by the same kill.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != setup.parent) _exit(127);  // the parent died before the signal was armed
    if (!setup.displayServerArgv.empty() && !StartDisplayServer(setup)) _exit(127);
    // Lift the pipe ends above 4 first, so the dup2 calls below cannot overwrite each other.
    int commandRead = fcntl(setup.commandRead, F_DUPFD, 10);
    int replyWrite = fcntl(setup.replyWrite, F_DUPFD, 10);
    int devNull = open("/dev/null", O_RDONLY);
    if (commandRead < 0 || replyWrite < 0 || devNull < 0) _exit(127);
    dup2(devNull, STDIN_FILENO);
    // Copied to 1 and 2 before 3 and 4 are taken, since the log may itself have been opened as one
    // of those. Without a log the output is descriptor 2, and the second dup2 changes nothing.
    dup2(setup.output, STDOUT_FILENO);
    dup2(setup.output, STDERR_FILENO);
    // The copies dup2 makes have no close-on-exec flag, so these two survive the exec although the
    // pipes were opened with O_CLOEXEC.
    dup2(commandRead, BROWSER_COMMAND_FD);
    dup2(replyWrite, BROWSER_REPLY_FD);
    // Drops the lifted copies, which F_DUPFD made without close-on-exec, and whatever else the app
    // had open.
    syscall(SYS_close_range, BROWSER_REPLY_FD + 1, ~0U, 0);
    // A blocked signal mask and an ignored SIGPIPE both survive execve. They are reset so that the
    // browser does not start with the app's settings.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execve(setup.argv[0], setup.argv.data(), setup.environment.data());
    _exit(127);
}

// One X authority entry that holds for any address and display number: the cookie clients of the
// private display must show.
std::string AuthorityEntry(const std::vector<uint8_t>& cookie) {
    // The layout is family, address, display number, protocol name and cookie, each of the last
    // four with a 16-bit length in front. With the 18-character name and a 16-byte cookie that is
    // 2 + 2 + 2 + (2 + 18) + (2 + 16) = 44 bytes.
    std::string entry;
    // High byte first, whatever the machine's own byte order: 18 becomes 00 12 in hex.
    auto put16 = [&entry](size_t value) {
        entry.push_back(static_cast<char>((value >> 8) & 0xFF));
        entry.push_back(static_cast<char>(value & 0xFF));
    };
    auto field = [&](std::string_view bytes) {
        put16(bytes.size());
        entry.append(bytes);
    };
    put16(0xFFFF);  // FamilyWild
    // Address and display number stay empty. The number could not be filled in anyway, as the
    // server picks it after this file has been written.
    field("");
    field("");
    field(PRIVATE_DISPLAY_AUTHORIZATION);
    field(std::string_view(reinterpret_cast<const char*>(cookie.data()), cookie.size()));
    return entry;
}

bool WriteAuthority(const std::filesystem::path& file, const std::vector<uint8_t>& cookie, std::string& error) {
    const UniqueFd fd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const std::string entry = AuthorityEntry(cookie);
    const bool written = fd.IsValid() && fchmod(fd.Get(), 0600) == 0 &&
                         write(fd.Get(), entry.data(), entry.size()) == ssize_t(entry.size());
    if (!written) error = ErrnoText("cannot write the private display's authority file");
    return written;
}

// The app's side of a private display's start: the server's command line, the pipes of its number
// (server to child, child to app) and the DISPLAY entry the child fills in.
struct DisplayServerStart {
    std::vector<std::string> argv;
    std::string displayEntry;
    std::string authorityEntry;
    std::vector<uint8_t> cookie;
    // Server to child: its number; child to app: the same, once the server is up.
    UniquePipe displayPipe;
    UniquePipe reportPipe;

    // Only clients with the display's cookie may connect: the browser (through XAUTHORITY) and the
    // app's capture; no other program on the machine can reach the browser's windows.
    bool Prepare(const BrowserOptions& options, ChildSetup& setup, std::string& error) {
        std::string server = SearchPath("Xvfb");
        if (server.empty()) {
            error = "no Xvfb found for the browser's private display (install xvfb)";
            return false;
        }
        auto random = RandomBytes(DISPLAY_COOKIE_BYTES);
        const auto authority = options.profileFolder / DISPLAY_AUTHORITY_FILE;
        if (!random) {
            error = "no random bytes for the private display's cookie";
            return false;
        }
        cookie = std::move(*random);
        if (!WriteAuthority(authority, cookie, error)) return false;
        if (!displayPipe.Open() || !reportPipe.Open()) {
            error = ErrnoText("pipe");
            return false;
        }
        const BrowserOptions::DisplaySize& size = *options.privateDisplay;
        argv = {server, "-displayfd", std::to_string(DISPLAY_NUMBER_FD), "-screen", "0",
                std::to_string(size.width) + "x" + std::to_string(size.height) + "x24", "-nolisten", "tcp",
                "-auth", authority.string()};
        for (auto& argument : argv) setup.displayServerArgv.push_back(argument.data());
        setup.displayServerArgv.push_back(nullptr);
        setup.displayRead = displayPipe.read.Get();
        setup.displayWrite = displayPipe.write.Get();
        setup.reportWrite = reportPipe.write.Get();
        displayEntry = std::string(DISPLAY_VARIABLE) + std::string(16, '\0');
        setup.displayEntry = displayEntry.data();
        setup.displayEntrySize = displayEntry.size();
        setup.environment.push_back(displayEntry.data());
        authorityEntry = "XAUTHORITY=" + authority.string();
        setup.environment.push_back(authorityEntry.data());
        return true;
    }

    // After fork: only the child uses these.
    void CloseChildEnds() {
        displayPipe.read.Reset();
        displayPipe.write.Reset();
        reportPipe.write.Reset();
    }
};

// The environment entries that keep the browser's leftovers in its profile: its temporary files
// (the icon each headful start writes, which a killed browser leaves behind) and its crash data
// (kept under the default config folder, which this one replaces). The folders are made here.
std::vector<std::string> BrowserFolders(const std::filesystem::path& profile) {
    std::vector<std::string> entries;
    for (const auto& [variable, name] : {std::pair{"TMPDIR=", "tmp"}, std::pair{"CHROME_CONFIG_HOME=", "config"}}) {
        std::error_code ignored;
        std::filesystem::create_directories(profile / name, ignored);
        entries.push_back(variable + (profile / name).string());
    }
    return entries;
}

}  // namespace

BrowserProcess::~BrowserProcess() { Stop(std::chrono::milliseconds(0)); }

// The first source that is set decides. A requested program that cannot be found gives "" and does
// not fall back to the variable or to chromium.
std::string BrowserProcess::FindExecutable(const std::string& requested) {
    if (!requested.empty()) return Resolve(requested);
    if (const char* fromEnvironment = std::getenv("TAVOLIN_BROWSER"); fromEnvironment && *fromEnvironment) {
        return Resolve(fromEnvironment);
    }
    return Resolve("chromium");
}

std::vector<std::string> BrowserProcess::Arguments(const BrowserOptions& options) {
    std::vector<std::string> arguments = {
        "--remote-debugging-pipe",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-gpu",
        "--disable-quic",
        "--user-data-dir=" + options.profileFolder.string(),
        // A page restored from the back/forward cache sends no load and no paint: going back loads
        // the page again like any other.
        "--disable-features=BackForwardCache",
    };
    if (!options.cacheFolder.empty()) arguments.push_back("--disk-cache-dir=" + options.cacheFolder.string());
    if (options.privateDisplay) {
        // Real windows on the X display; no keyring prompt can show there.
        arguments.insert(arguments.end(), {"--ozone-platform=x11", "--password-store=basic",
                                           "--window-position=0,0"});
    } else {
        arguments.insert(arguments.begin(), "--headless=new");
    }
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

namespace {

// The profile folder made absolute and present, with no browser left on it and preloading off.
bool PrepareProfile(BrowserOptions& options, std::string& error) {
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
    if (std::string preferencesError; !TurnOffPreloading(options.profileFolder, preferencesError))
        eng::Log::Warning("[Browser] Could not turn preloading off: " + preferencesError);
    return true;
}

// What the started browser's command line and environment are made of; it must outlive the fork.
struct ChildCommand {
    std::vector<std::string> arguments;
    std::string mark;
    std::vector<std::string> ownFolders;
};

// The browser's environment: the app's, without an earlier profile mark, temporary and config
// folders (and display, when it has a private one), with its own.
void FillEnvironment(const BrowserOptions& options, ChildCommand& command, ChildSetup& setup) {
    const std::string markName = command.mark.substr(0, command.mark.find('=') + 1);
    for (char** entry = environ; *entry; ++entry) {
        std::string_view variable(*entry);
        if (variable.substr(0, markName.size()) == markName) continue;
        if (variable.starts_with("TMPDIR=") || variable.starts_with("CHROME_CONFIG_HOME=")) continue;
        // The private display replaces the app's own.
        if (options.privateDisplay && (variable.starts_with("DISPLAY=") || variable.starts_with("XAUTHORITY=")))
            continue;
        setup.environment.push_back(*entry);
    }
    setup.environment.push_back(command.mark.data());
    for (auto& folder : command.ownFolders) setup.environment.push_back(folder.data());
}

}  // namespace

bool BrowserProcess::Start(const BrowserOptions& requested, BrowserPipes& pipes, std::string& error) {
    if (IsStarted() && !_reaped) {
        error = "the browser is already started";
        return false;
    }
    BrowserOptions options = requested;
    const std::string executable = FindExecutable(options.executable);
    if (executable.empty()) {
        error = "no Chromium executable found (set TAVOLIN_BROWSER or install chromium)";
        return false;
    }
    if (!PrepareProfile(options, error)) return false;
    UniquePipe commands, replies;
    if (!commands.Open() || !replies.Open()) {
        error = ErrnoText("pipe");
        return false;
    }
    const std::string outputPath = (options.profileFolder / "browser-output.log").string();
    UniqueFd output(open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));

    ChildCommand command{Arguments(options), ProfileProcesses::EnvironmentMark(options.profileFolder),
                         BrowserFolders(options.profileFolder)};
    command.arguments.insert(command.arguments.begin(), executable);
    ChildSetup setup;
    setup.parent = getpid();
    setup.commandRead = commands.read.Get();
    setup.replyWrite = replies.write.Get();
    setup.output = output.IsValid() ? output.Get() : STDERR_FILENO;
    for (auto& argument : command.arguments) setup.argv.push_back(argument.data());
    setup.argv.push_back(nullptr);
    FillEnvironment(options, command, setup);
    DisplayServerStart display;
    if (options.privateDisplay && !display.Prepare(options, setup, error)) return false;
    setup.environment.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) RunChild(setup);
    const int forkErrno = errno;
    // The child's ends are the child's alone now.
    commands.read.Reset();
    replies.write.Reset();
    output.Reset();
    display.CloseChildEnds();
    if (pid < 0) {
        errno = forkErrno;
        error = ErrnoText("fork");
        return false;
    }
    if (!AdoptChild(pid, error)) return false;
    if (options.privateDisplay && !ReadDisplayName(display.reportPipe.read.Get(), error)) {
        KillGroupAndReap();
        return false;
    }
    _privateDisplayCookie = std::move(display.cookie);
    pipes = BrowserPipes{commands.write.Release(), replies.read.Release()};
    eng::Log::Info("[Browser] Started " + executable + " (pid " + std::to_string(pid) + ")");
    return true;
}

bool BrowserProcess::AdoptChild(pid_t pid, std::string& error) {
    setpgid(pid, pid);  // also here, so the group exists before either side runs on
    _pid = pid;
    _pidFd.Reset(int(syscall(SYS_pidfd_open, pid, 0)));
    _reaped = false;
    if (!_pidFd.IsValid()) {
        error = ErrnoText("pidfd_open");
        KillGroupAndReap();
        return false;
    }
    _exitDescription.clear();
    _privateDisplay.clear();
    _privateDisplayCookie.clear();
    return true;
}

// The display number the child hands on once the server is up: ":N".
bool BrowserProcess::ReadDisplayName(int reportFd, std::string& error) {
    std::string digits;
    const auto deadline = std::chrono::steady_clock::now() + DISPLAY_START_WAIT;
    while (digits.empty() || digits.back() != '\n') {
        // Worked out anew on each pass, so an interrupted poll or a partial number does not extend
        // the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{reportFd, POLLIN, 0};
        int polled = left.count() > 0 ? poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR) continue;
        char chunk[16];
        ssize_t count = polled > 0 ? read(reportFd, chunk, sizeof chunk) : 0;
        if (count < 0 && errno == EINTR) continue;
        // Two cases end here: polled is 0 when the time ran out, and a read of 0 bytes means the
        // write ends closed because the child exited without a number.
        if (count <= 0) {
            error = polled == 0 ? "the browser's private display did not start in time"
                                : "the browser's private display did not start (is Xvfb working?)";
            return false;
        }
        digits.append(chunk, size_t(count));
    }
    // Drops the newline: "99\n" becomes the name ":99".
    digits.pop_back();
    _privateDisplay = ":" + digits;
    return true;
}

// During the grace time this only waits; it sends the browser no request to quit. After the
// process has been reaped, further calls do nothing.
void BrowserProcess::Stop(std::chrono::milliseconds grace) {
    if (!IsStarted() || _reaped) return;
    if (!WaitForExit(grace)) {
        kill(-_pid, SIGKILL);
        WaitForExit(KILL_WAIT);
    }
    // Also runs after a voluntary exit, since helpers or the display server may still be alive in
    // the group.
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
    pollfd exited{_pidFd.Get(), POLLIN, 0};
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
    _pidFd.Reset();
}

}  // namespace plat::cdp
