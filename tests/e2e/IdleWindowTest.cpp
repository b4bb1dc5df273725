// The real tavolin binary on its main screen in a window of its own X server: once the screen has
// settled, the app draws nothing, so the X server reports no change of its window.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AppWindow.h"
#include "platform/webview/chromium/WindowCapture.h"

using namespace std::chrono_literals;

namespace {

using IdleWindowTest = e2e::MainAppWindowTest;

TEST_F(IdleWindowTest, TheSettledMainScreenDrawsNothing) {
    std::string error;
    // The test's display takes any local client: no cookie.
    auto capture = plat::cdp::WindowCapture::Connect(app.DisplayName(), {}, error);
    ASSERT_TRUE(capture) << error;
    std::atomic<int> changes = 0;
    std::atomic<bool> found = false;
    std::atomic<bool> searched = false;
    auto watch = capture->Watch(
        "Tavolin", 10s,
        [&](bool seen) {
            found = seen;
            searched = true;
        },
        [&](plat::cdp::CapturedFrame&) { ++changes; });
    for (int i = 0; i < 200 && !searched; ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(found) << "the app's window was not found";
    // The window is up; the list, its pictures and the start-up animations end well within this.
    std::this_thread::sleep_for(4s);
    const int settled = changes;
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(changes - settled, 0) << "the window changed while nothing on the screen moved";
    capture->Unwatch(watch);
}

}  // namespace
