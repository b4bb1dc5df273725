// ProfileProcesses: a /proc scan for processes whose environment holds the profile's mark.
#include "platform/webview/chromium/ProfileProcesses.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

namespace plat::cdp {
namespace {

// Finds the processes of a profile by looking through /proc for an environment entry built from
// the profile's absolute folder path. Find() builds the entry once and tests each numeric
// directory, and KillAll() signals what it finds. The environ file is a run of entries that each
// end in NUL, so the test frames the entry with NULs and puts one before the contents: the first
// entry can match, and a mark for /a/b does not match one for /a/bc. An unreadable process gives
// empty contents and is passed over.
bool EnvironmentHolds(pid_t pid, const std::string& entry) {
    const std::string environment = ProfileProcesses::ReadProcessFile(pid, "environ");
    const std::string wanted = std::string(1, '\0') + entry + '\0';
    return ('\0' + environment).find(wanted) != std::string::npos;
}

// /proc also holds names such as "self" and "meminfo"; they give -1, while "1234" gives 1234.
pid_t PidOf(const std::filesystem::path& procEntry) {
    const std::string name = procEntry.filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return pid_t(std::stol(name));
}

}  // namespace

std::string ProfileProcesses::EnvironmentMark(const std::filesystem::path& profileFolder) {
    // Different spellings of a folder must give the same mark: "/a/./b/" becomes "/a/b/" here and
    // "/a/b" after the loop. Symbolic links are not resolved.
    std::string folder = std::filesystem::absolute(profileFolder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return "TAVOLIN_BROWSER_PROFILE=" + folder;
}

std::vector<pid_t> ProfileProcesses::Find(const std::filesystem::path& profileFolder) {
    std::vector<pid_t> found;
    const std::string mark = EnvironmentMark(profileFolder);
    std::error_code error;
    // The error_code forms end the scan on a failure instead of throwing; what was found until
    // then is returned.
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        pid_t pid = PidOf(entry->path());
        if (pid > 0 && EnvironmentHolds(pid, mark)) found.push_back(pid);
    }
    return found;
}

std::string ProfileProcesses::ReadProcessFile(pid_t pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string contents;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0) {
            // A part of the file is not handed out: a failed read looks the same as a file that
            // could not be opened.
            contents.clear();
            break;
        }
        if (count == 0) break;
        contents.append(buffer, static_cast<size_t>(count));
    }
    close(fd);
    return contents;
}

size_t ProfileProcesses::KillAll(const std::filesystem::path& profileFolder) {
    auto pids = Find(profileFolder);
    for (pid_t pid : pids) kill(pid, SIGKILL);
    return pids.size();
}

}  // namespace plat::cdp
