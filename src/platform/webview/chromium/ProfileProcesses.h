// ProfileProcesses: finds and ends the processes of a browser profile folder, by an environment mark.
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <string>
#include <vector>

namespace plat::cdp {

// The browser is started with the mark in its environment; its helper processes (zygotes, renderers,
// utilities, crash handlers) inherit it, so they are found even after the browser itself is gone.
class ProfileProcesses {
public:
    // The environment entry that marks the processes of this profile.
    static std::string EnvironmentMark(const std::filesystem::path& profileFolder);
    // Every process carrying the mark.
    static std::vector<pid_t> Find(const std::filesystem::path& profileFolder);
    // Sends SIGKILL to each of them; returns how many there were.
    static size_t KillAll(const std::filesystem::path& profileFolder);
    // The bytes of /proc/<pid>/<name> ("cmdline", "environ"…); empty when the process is gone or the
    // file cannot be read — a process may end in the middle of the read.
    static std::string ReadProcessFile(pid_t pid, const char* name);
};

}  // namespace plat::cdp
