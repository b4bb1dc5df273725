// SdlWindow: the app's SDL2 window (resizable, optionally fullscreen, high-DPI aware) with its
// renderer, and the event pump that feeds the engine: mouse, wheel, touches, keys, typed text and
// IME composition into eng::Input; size, density and safe area into eng::Screen; focus and
// minimise into the application focus/pause broadcasts; a close request into Engine::RequestQuit.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/SdlRenderer.h"

namespace plat {

struct SafeAreaInsets {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

struct WindowOptions {
    std::string title = "Tavolin";
    int width = 1280;
    int height = 720;
    // Full screen at the display's own size: the window is made that size from the start, so it is right
    // also where no window manager honours a full-screen request.
    bool fullscreen = false;
    // The smallest the window can be made (0: no limit); a smaller asked size is raised to it.
    int minWidth = 0;
    int minHeight = 0;
    // Simulated notches and system bars, in pixels; none on a desktop.
    SafeAreaInsets safeAreaInsets;
};

class SdlWindow {
public:
    // Null with `error` set when there is no display or SDL refuses the window.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every pending event; the engine sees them at its next input stage.
    void PumpEvents();
    // Sleeps until an event arrives, work is posted to the main thread or `seconds` pass; the event
    // stays queued for PumpEvents.
    void WaitForEvent(double seconds);
    SdlRenderer& GetRenderer();
    void SetSafeAreaInsets(SafeAreaInsets insets);

private:
    struct Impl;
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
