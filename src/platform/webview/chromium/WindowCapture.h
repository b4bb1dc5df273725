// WindowCapture: the pixels of the browser's windows on its private X display, read as they change.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture2D.h"

namespace plat::cdp {

// One window's picture, top row first, in the X server's order (eng::PixelOrder::Bgrx, opaque).
// `pixels` (width x height) is the memory the server wrote the image into, not a copy: nothing
// writes it while anyone holds it, and the capture reads later images into other memory.
// `serial` counts the captures of its window.
struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::shared_ptr<const eng::Rgba8[]> pixels;
    uint64_t serial = 0;
};

// One connection to the display, with its own thread. The display's windows are redirected off
// screen (each keeps its own picture, whatever overlaps it), and a watched window is read again
// each time the X server reports it damaged, so a still page costs nothing. The callbacks run on
// the capture thread, one at a time, and must not call back into the capture.
class WindowCapture {
public:
    using WatchId = int;
    // May take the frame (its pixels stay unchanged for as long as they are held).
    using FrameSink = std::function<void(CapturedFrame& frame)>;
    // Once: whether the window was found before the deadline.
    using FoundCallback = std::function<void(bool found)>;

    // Connects to the display (":N") with its cookie and redirects its windows; nullptr
    // and `error` if it cannot.
    static std::unique_ptr<WindowCapture> Connect(const std::string& display, const std::vector<uint8_t>& cookie,
                                                  std::string& error);
    ~WindowCapture();
    WindowCapture(const WindowCapture&) = delete;
    WindowCapture& operator=(const WindowCapture&) = delete;

    // Looks for the top-level window whose title contains `token` until `deadline` has passed, then
    // sends it to `sink` whenever it changes (and once when found).
    WatchId Watch(std::string token, std::chrono::milliseconds deadline, FoundCallback found, FrameSink sink);
    // The serial the window's next frame will carry.
    uint64_t NextSerial(WatchId id) const;
    // Reads the window again even if it did not change.
    void CaptureNow(WatchId id);
    // Reads only the window's top-left width x height (a page's view in a larger window); 0 x 0:
    // the whole window. The next frame has the new size.
    void Crop(WatchId id, int width, int height);
    // Stops watching; a sink running on the capture thread has returned when this returns.
    void Unwatch(WatchId id);

private:
    struct Connection;
    struct Segment;
    class SegmentPool;
    struct Watched;

    explicit WindowCapture(std::shared_ptr<Connection> connection);
    void Run();
    void WakeThread();
    void HandleEvents();
    void FindWindows();
    void CaptureChanged();
    std::shared_ptr<const eng::Rgba8[]> ReadImage(Watched& watched, int width, int height);
    bool HasWatchesToFind() const;

    // Shared with the frames lent out, which give their memory back to the server through it.
    std::shared_ptr<Connection> _connection;
    mutable std::mutex _mutex;
    std::map<WatchId, std::unique_ptr<Watched>> _watches;
    WatchId _nextWatch = 1;
    bool _stopping = false;
    int _wakeFd = -1;
    std::thread _thread;
};

}  // namespace plat::cdp
