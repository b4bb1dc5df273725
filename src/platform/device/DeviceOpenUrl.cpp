// Device: opening an address in the system browser by starting xdg-open directly (no shell).
#include "platform/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"

extern char** environ;

namespace plat {
namespace {

constexpr const char* OPEN_URL_PROGRAM = "xdg-open";

// xdg-open may stay until the browser has started; a worker collects its exit status so no zombie
// is left, without holding up the caller (with no worker to be had, the child is left to init).
void ReapInBackground(pid_t child) {
    const bool queued = eng::WorkerPool::Run([child] {
        int status = 0;
        waitpid(child, &status, 0);
    });
    if (!queued) eng::Log::Warning("[Device] No worker to wait for xdg-open");
}

}  // namespace

bool Device::OpenUrl(const std::string& url) {
    if (url.empty() || url.front() == '-') {
        eng::Log::Warning("[Device] Address refused for the browser");
        return false;
    }
    std::string program = OPEN_URL_PROGRAM;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        eng::Log::Warning(std::string("[Device] Cannot start xdg-open: ") + std::strerror(error));
        return false;
    }
    ReapInBackground(child);
    return true;
}

}  // namespace plat
