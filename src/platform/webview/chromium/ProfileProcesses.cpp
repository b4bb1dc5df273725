// ProfileProcesses: a /proc scan for processes whose environment holds the profile's mark.
#include "platform/webview/chromium/ProfileProcesses.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <system_error>

namespace plat::cdp {
namespace {

bool EnvironmentHolds(const std::filesystem::path& procEntry, const std::string& entry) {
    std::ifstream file(procEntry / "environ", std::ios::binary);
    std::string environment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string wanted = std::string(1, '\0') + entry + '\0';
    return ('\0' + environment).find(wanted) != std::string::npos;
}

pid_t PidOf(const std::filesystem::path& procEntry) {
    const std::string name = procEntry.filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return pid_t(std::stol(name));
}

}  // namespace

std::string ProfileProcesses::EnvironmentMark(const std::filesystem::path& profileFolder) {
    std::string folder = std::filesystem::absolute(profileFolder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return "TAVOLIN_BROWSER_PROFILE=" + folder;
}

std::vector<pid_t> ProfileProcesses::Find(const std::filesystem::path& profileFolder) {
    std::vector<pid_t> found;
    const std::string mark = EnvironmentMark(profileFolder);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        pid_t pid = PidOf(entry.path());
        if (pid > 0 && EnvironmentHolds(entry.path(), mark)) found.push_back(pid);
    }
    return found;
}

size_t ProfileProcesses::KillAll(const std::filesystem::path& profileFolder) {
    auto pids = Find(profileFolder);
    for (pid_t pid : pids) kill(pid, SIGKILL);
    return pids.size();
}

}  // namespace plat::cdp
