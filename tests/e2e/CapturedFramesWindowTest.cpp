// The window capture on a real X server: a frame is the memory the server wrote its image into, so a
// frame still held must keep its picture while the window changes and later images are read, and
// must stay readable after its capture has ended.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "XvfbDisplay.h"
#include "platform/webview/chromium/WindowCapture.h"

using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr char kTitle[] = "captured-frames-test";

// A plain window of the test's own, filled with one colour at a time.
class PaintedWindow {
public:
    explicit PaintedWindow(const std::string& display) : _xcb(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(_xcb)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_xcb)).data;
        _window = xcb_generate_id(_xcb);
        xcb_create_window(_xcb, XCB_COPY_FROM_PARENT, _window, screen->root, 0, 0, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(_xcb, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::strlen(kTitle), kTitle);
        xcb_map_window(_xcb, _window);
        _gc = xcb_generate_id(_xcb);
        xcb_create_gc(_xcb, _gc, _window, 0, nullptr);
    }
    ~PaintedWindow() { xcb_disconnect(_xcb); }
    bool Ready() const { return !xcb_connection_has_error(_xcb); }

    // `rgb` as the server stores it (0xRRGGBB); the request is sent before this returns.
    void Fill(uint32_t rgb) {
        xcb_change_gc(_xcb, _gc, XCB_GC_FOREGROUND, &rgb);
        xcb_rectangle_t all{0, 0, kWidth, kHeight};
        xcb_poly_fill_rectangle(_xcb, _window, _gc, 1, &all);
        std::free(xcb_get_input_focus_reply(_xcb, xcb_get_input_focus(_xcb), nullptr));  // a round trip
    }

private:
    xcb_connection_t* _xcb;
    xcb_window_t _window = XCB_NONE;
    xcb_gcontext_t _gc = XCB_NONE;
};

// Frames as the capture thread hands them over.
class FrameInbox {
public:
    void Put(plat::cdp::CapturedFrame& frame) {
        std::lock_guard lock(_mutex);
        _frames.push_back(std::move(frame));
        _arrived.notify_all();
    }
    // The first frame, among those arriving within `timeout`, whose pixels are all `rgb`.
    std::optional<plat::cdp::CapturedFrame> WaitForColour(uint32_t rgb, std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            while (!_frames.empty()) {
                plat::cdp::CapturedFrame frame = std::move(_frames.front());
                _frames.pop_front();
                if (AllOf(frame, rgb)) return frame;
            }
            if (_arrived.wait_until(lock, deadline) == std::cv_status::timeout && _frames.empty()) return {};
        }
    }

    static bool AllOf(const plat::cdp::CapturedFrame& frame, uint32_t rgb) {
        if (frame.width != kWidth || frame.height != kHeight || !frame.pixels) return false;
        const eng::Rgba8 expected{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                  static_cast<uint8_t>(rgb >> 16), 0};  // B G R, the unused byte left out
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const eng::Rgba8 pixel = frame.pixels[i];
            if (pixel.r != expected.r || pixel.g != expected.g || pixel.b != expected.b) return false;
        }
        return true;
    }

private:
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<plat::cdp::CapturedFrame> _frames;
};

TEST(CapturedFramesWindowTest, AHeldFrameKeepsItsPictureWhileTheWindowChangesAndOutlivesItsCapture) {
    if (!e2e::XvfbInstalled()) GTEST_SKIP() << "no Xvfb";
    e2e::XvfbDisplay display("320x200");
    ASSERT_TRUE(display.ready());
    PaintedWindow window(display.name());
    ASSERT_TRUE(window.Ready());
    window.Fill(0xff0000);
    std::string error;
    auto capture =
        plat::cdp::WindowCapture::Connect(display.name(), {}, error);  // any local client may connect
    ASSERT_TRUE(capture) << error;
    FrameInbox inbox;
    auto watch = capture->Watch(
        kTitle, 5s, [](bool) {}, [&](plat::cdp::CapturedFrame& frame) { inbox.Put(frame); });

    std::optional<plat::cdp::CapturedFrame> red = inbox.WaitForColour(0xff0000, 5s);
    ASSERT_TRUE(red) << "the window's first picture";
    // More pictures than the capture keeps memory for, each while the earlier ones are still held.
    std::vector<plat::cdp::CapturedFrame> held;
    for (uint32_t colour : {0x0000ff, 0x00ff00, 0x123456, 0xabcdef}) {
        window.Fill(colour);
        std::optional<plat::cdp::CapturedFrame> next = inbox.WaitForColour(colour, 5s);
        ASSERT_TRUE(next) << std::hex << colour;
        EXPECT_NE(next->pixels.get(), red->pixels.get());
        held.push_back(std::move(*next));
    }
    EXPECT_TRUE(FrameInbox::AllOf(*red, 0xff0000)) << "a held frame was written over by a later image";
    for (size_t i = 0; i + 1 < held.size(); ++i) EXPECT_NE(held[i].pixels.get(), held[i + 1].pixels.get());

    // Frames let go are read into again: the capture goes on.
    held.clear();
    window.Fill(0x808080);
    ASSERT_TRUE(inbox.WaitForColour(0x808080, 5s));

    capture->Unwatch(watch);
    capture.reset();
    EXPECT_TRUE(FrameInbox::AllOf(*red, 0xff0000)) << "a frame held past its capture's end";
}

}  // namespace
