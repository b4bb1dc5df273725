// The real tavolin binary on its main screen in a window of its own X server: once the screen has
// settled, the app draws nothing, so the X server reports no change of its window.
#include <gtest/gtest.h>

#include <atomic>

#include "AppWindow.h"
#include "platform/webview/chromium/WindowCapture.h"
#include "support/WaitUntil.h"

using namespace std::chrono_literals;

namespace {

using IdleWindowTest = e2e::MainAppWindowTest;

TEST_F(IdleWindowTest, TheSettledMainScreenDrawsNothing) {
    std::string error;
    // The test's display takes any local client: no cookie.
    auto capture = plat::cdp::WindowCapture::Connect(app.DisplayName(), {}, error);
    ASSERT_TRUE(capture) << error;
    std::atomic<long> changes = 0;
    std::atomic<bool> found = false;
    std::atomic<bool> searched = false;
    auto watch = capture->Watch(
        "Tavolin", 10s,
        [&](bool seen) {
            found = seen;
            searched = true;
        },
        [&](plat::cdp::CapturedFrame&) { ++changes; });
    ASSERT_TRUE(e2e::WaitUntil([&] { return searched.load(); }, 15s)) << "the window search did not end";
    ASSERT_TRUE(found) << "the app's window was not found";
    // The list, its pictures and the start-up animations come to an end: two seconds without a change.
    const auto changesSoFar = [&] { return changes.load(); };
    ASSERT_TRUE(testing_support::WaitUntilQuiet(changesSoFar, 2s, 30s))
        << "the window never stopped changing";
    const long settled = changes;
    EXPECT_TRUE(testing_support::HoldsFor([&] { return changes == settled; }, 3s))
        << "the window changed while nothing on the screen moved";
    capture->Unwatch(watch);
}

}  // namespace
