// ChromiumWebPage in a window of the browser's private display: finding the window, showing it
// fullscreen, and taking the view's part of the frames the capture thread reads from it.
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/ThreadCheck.h"
#include "platform/webview/chromium/ChromiumWebPage.h"
#include "platform/webview/chromium/ProtocolFields.h"

namespace plat {
namespace {

constexpr std::chrono::milliseconds WINDOW_SEARCH{10000};
constexpr uint64_t NO_FRAME_FRESH = std::numeric_limits<uint64_t>::max();
// Once fullscreen is reported, the window's next change shows the page without bars, or when that
// change came first, a read this much later.
constexpr double FULLSCREEN_READ_DELAY_SECONDS = 0.25;

}  // namespace

// The newest frame the capture thread read and the main thread has not taken yet.
struct ChromiumWebPage::CaptureMailbox {
    std::mutex mutex;
    cdp::CapturedFrame frame;
    bool fresh = false;  // not taken yet
    bool posted = false;

    // Capture thread: keeps only the newest frame and asks the main thread once to take it.
    void Put(cdp::CapturedFrame& captured, const std::weak_ptr<ChromiumWebPage>& page) {
        std::lock_guard lock(mutex);
        frame = std::move(captured);  // an older frame not taken goes back to the capture
        fresh = true;
        if (posted) return;
        posted = true;
        eng::MainThread::Post([page] {
            if (auto alive = page.lock()) alive->TakeCapturedFrame();
        });
    }
};

eng::Task<void> ChromiumWebPage::OpenWindow() {
    // The window is found by its title: a name only this page has, until the first load.
    const std::string token = "tavolin-page-" + _session.TargetId();
    eng::Task<nlohmann::json> naming =
        SendForResult("Runtime.evaluate", {{"expression", "document.title = " + nlohmann::json(token).dump()}});
    co_await naming;
    _mailbox = std::make_shared<CaptureMailbox>();
    _freshFromSerial = NO_FRAME_FRESH;
    eng::TaskSource<bool> found;
    _watch = _browser->Capture()->Watch(
        token, WINDOW_SEARCH, [found](bool seen) { found.TrySetResult(seen); },
        [mailbox = _mailbox, self = weak_from_this()](cdp::CapturedFrame& frame) { mailbox->Put(frame, self); });
    eng::Task<bool> search = found.GetTask();
    const bool seen = co_await search;
    if (!seen) throw std::runtime_error("the page's window did not appear on the private display");
    eng::Task<nlohmann::json> asking = SendOn("", "Browser.getWindowForTarget", {{"targetId", _session.TargetId()}});
    const nlohmann::json window = co_await asking;
    _windowId = cdp::IntField(window, "windowId");
    CropToView();
    eng::Task<void> entering = EnterFullscreen();
    co_await entering;
}

// Fullscreen hides the browser's bars: the window is the page alone. The window keeps the size it
// was made with (the whole private display); the view is its top-left part, which the browser
// draws one to one, so a new view size needs no new window size.
eng::Task<void> ChromiumWebPage::EnterFullscreen() {
    if (_windowId == 0) co_return;
    eng::Task<nlohmann::json> sending =
        SendOn("", "Browser.setWindowBounds", {{"windowId", _windowId}, {"bounds", {{"windowState", "fullscreen"}}}});
    co_await sending;
    RefreshWindowFrames(FULLSCREEN_READ_DELAY_SECONDS);
}

void ChromiumWebPage::RefreshWindowFrames(double readAfterSeconds) {
    cdp::WindowCapture* capture = _browser->Capture();
    _freshFromSerial = capture->NextSerial(_watch);
    if (readAfterSeconds <= 0) {
        capture->CaptureNow(_watch);
        return;
    }
    Self self = weak_from_this();
    eng::MainThread::PostAfter(readAfterSeconds, [self, watch = _watch] {
        auto page = self.lock();
        if (page && page->_watch == watch) page->_browser->Capture()->CaptureNow(watch);
    });
}

// The new document has painted, but its window may still show the old one for a while (the
// browser draws the window later, and may draw the old page again meanwhile). Once two animation
// frames of the page have begun, its first frame has gone to the window: the window is read at
// once, and each of its changes from then on shows the new document.
void ChromiumWebPage::AwaitWindowPaint() {
    _freshFromSerial = NO_FRAME_FRESH;
    Self self = weak_from_this();
    _session.Evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(1))))",
                      [self](const cdp::CommandResult&) {
                          if (auto page = self.lock(); page && page->_watch != 0) page->RefreshWindowFrames(0);
                      });
}

void ChromiumWebPage::CropToView() {
    if (_watch != 0) _browser->Capture()->Crop(_watch, _framePixels.width, _framePixels.height);
}

void ChromiumWebPage::TakeCapturedFrame() {
    ENG_ASSERT_MAIN_THREAD("ChromiumWebPage::TakeCapturedFrame");
    {
        std::lock_guard lock(_mailbox->mutex);
        _mailbox->posted = false;
        const cdp::CapturedFrame& frame = _mailbox->frame;
        if (!_mailbox->fresh || frame.serial < _freshFromSerial || !TakesFrames()) return;
        _mailbox->fresh = false;
        // The texture shows the captured memory itself; the frame it showed before goes back.
        if (!_frame->Share(frame.width, frame.height, std::move(_mailbox->frame.pixels), eng::PixelOrder::Bgrx))
            return;
    }
    OnFrameShown();
}

void ChromiumWebPage::StopWatchingWindow() {
    if (_watch == 0) return;
    if (auto* capture = _browser->Capture()) capture->Unwatch(_watch);
    _watch = 0;
}

}  // namespace plat
