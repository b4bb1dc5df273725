// SdlDisplay: where the engine's frames go — a GetWindow (event pump at the Input stage) or an
// off-screen surface (headless) — drawn from the UI draw list at the Draw stage, with the system's
// sans-serif font installed as the engine's default font, and screenshots as PNG.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace plat {

struct DisplayOptions {
    bool headless = false;
    WindowOptions window;  // its size is the off-screen surface's size when headless
    eng::Color background{0.12f, 0.13f, 0.16f, 1};
};

class SdlDisplay {
public:
    // Null with `error` set when the window or the surface cannot be made. A missing font is
    // logged and leaves text undrawn rather than failing.
    static std::unique_ptr<SdlDisplay> Create(const DisplayOptions& options, std::string* error = nullptr);
    // Removes its hooks and gives the engine back its built-in default font.
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Adds the event pump (window only) and the frame drawing to the engine's frame stages, and
    // gives the UI the system clipboard; a frame is drawn and presented only when something it
    // shows changed.
    void InstallHooks();
    // Sleeps until input arrives (window) or `seconds` pass.
    void WaitForInput(double seconds);
    // Clears and draws the current draw list, without presenting it.
    void DrawFrame();
    // Draws the current state and writes it as a PNG.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    SdlRenderer& GetRenderer();
    // Null when headless.
    SdlWindow* GetWindow();
    // Frames drawn and presented by the frame hook.
    int FramesDrawn() const;

private:
    struct Impl;
    explicit SdlDisplay(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
