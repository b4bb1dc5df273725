// Test helpers for the Chromium backend: deadline-bounded polling of the connection and of /proc.
#include "BrowserTestSupport.h"

#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/webview/chromium/ProfileProcesses.h"

namespace chromium_test {

using Clock = std::chrono::steady_clock;

// Lets tests use the callback-driven Browser as if its calls were blocking. PollUntil alternates
// polling with short waits until a condition holds, and Await and OpenPage each issue one call
// whose callback sets a local flag that PollUntil watches. The remaining helpers look at processes
// from outside, through /proc and the profile's process list.
plat::cdp::BrowserOptions OptionsFor(const std::filesystem::path& profile) {
    plat::cdp::BrowserOptions options;
    options.profileFolder = profile;
    return options;
}

bool PollUntil(plat::cdp::Browser& browser, const std::function<bool()>& done,
               std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Polling comes before the check so that done() sees what has just been handled; even a
        // zero timeout gets one poll and one check.
        browser.Poll();
        if (done()) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return false;
        // Waits 100 ms at most, so done() is checked again even when nothing arrives; with 40 ms
        // left it waits no more than 40.
        if (!browser.WaitForInbound(std::min(left, 100ms))) std::this_thread::yield();
    }
}

plat::cdp::CommandResult Await(plat::cdp::Browser& browser,
                               const std::function<void(plat::cdp::CommandCallback)>& issue) {
    bool finished = false;
    // This is what the caller gets if the callback never runs: a timeout is returned here, whereas
    // OpenPage throws.
    plat::cdp::CommandResult outcome{false, nullptr, "timed out"};
    issue([&](const plat::cdp::CommandResult& result) {
        outcome = result;
        finished = true;
    });
    PollUntil(browser, [&] { return finished; });
    return outcome;
}

plat::cdp::PageSession OpenPage(plat::cdp::Browser& browser) {
    std::optional<plat::cdp::PageSession> page;
    std::string error = "timed out";
    bool finished = false;
    browser.CreatePage([&](std::optional<plat::cdp::PageSession> created, const std::string& failure) {
        page = std::move(created);
        error = failure;
        finished = true;
    });
    PollUntil(browser, [&] { return finished; });
    if (!page) throw std::runtime_error("no page: " + error);
    return *page;
}

bool NoProcessOfProfile(const std::filesystem::path& profile) {
    return plat::cdp::ProfileProcesses::Find(profile).empty();
}

std::string ProgramOf(pid_t pid) {
    std::ifstream commandLine("/proc/" + std::to_string(pid) + "/cmdline");
    std::string program;
    // Words in cmdline are separated by NUL bytes, so reading up to the first one gives the
    // program alone.
    std::getline(commandLine, program, '\0');
    return program;
}

bool IsRunning(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(status, line)) return false;
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    size_t end = line.rfind(')');
    // Searches from the end because a name may itself contain parentheses. In "42 (chromium) Z 1"
    // the last one is at index 12 and the state at 14, so this process counts as ended.
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

}  // namespace chromium_test
