// Test helpers for the Chromium backend: polling the browser until a condition or a deadline.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/webview/chromium/Browser.h"
#include "support/WaitUntil.h"

namespace chromium_test {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds DEADLINE = 15s;

// Default options (chromium found as the app finds it) on the given profile folder.
plat::cdp::BrowserOptions OptionsFor(const std::filesystem::path& profile);

// Polls the browser, sleeping on its inbound queue, until done() holds or the deadline passes.
bool PollUntil(plat::cdp::Browser& browser, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = DEADLINE);

// Runs one command-issuing call and polls until its callback has run; a timeout fails the result.
plat::cdp::CommandResult Await(plat::cdp::Browser& browser,
                               const std::function<void(plat::cdp::CommandCallback)>& issue);

plat::cdp::PageSession OpenPage(plat::cdp::Browser& browser);

// For state outside the browser (processes): checks done() until it holds or the deadline passes.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = DEADLINE) {
    return testing_support::WaitUntil(done, timeout);
}

bool NoProcessOfProfile(const std::filesystem::path& profile);
// The program a process runs (its first command-line word); empty once it has gone.
std::string ProgramOf(pid_t pid);
// The process exists and has not ended (a zombie has).
bool IsRunning(pid_t pid);

}  // namespace chromium_test
