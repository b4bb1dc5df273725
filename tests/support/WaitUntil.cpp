// WaitUntil: polling waits with deadlines for what happens outside the test's thread.
#include "WaitUntil.h"

#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
// How often a condition is looked at again: a re-check interval, not a synchronisation.
constexpr std::chrono::milliseconds POLL_INTERVAL{20};

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return true;
}

bool HoldsFor(const std::function<bool()>& condition, std::chrono::milliseconds period) {
    return !WaitUntil([&] { return !condition(); }, period);
}

bool WaitUntilQuiet(const std::function<long()>& changes, std::chrono::milliseconds quiet,
                    std::chrono::milliseconds timeout) {
    long seen = changes();
    auto since = Clock::now();
    return WaitUntil(
        [&] {
            const long now = changes();
            if (now != seen) {
                seen = now;
                since = Clock::now();
            }
            return Clock::now() - since >= quiet;
        },
        timeout);
}

}  // namespace testing_support
