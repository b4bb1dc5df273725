// SdlDisplay: the window or off-screen target, its frame hooks and the default font.
#include "platform/sdl/SdlDisplay.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Clipboard.h"
#include "engine/input/Screen.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/FrameRenderer.h"
#include "engine/ui/RedrawTracker.h"
#include "platform/device/Device.h"
#include "platform/sdl/TtfFont.h"

namespace plat {

// Connects one render target, a window or an off-screen surface, to the engine's frame stages.
// Create makes the target and then the font; InstallHooks registers the draw hook, which hands
// this Impl to RedrawTracker as its FrameRenderer. A frame drawn through DrawFrame leaves its
// damage in drawnDamage for Present, which also records the size that KeepsPresentedFrame
// compares. The public DrawFrame and SaveScreenshot draw the whole picture directly and present
// nothing.
struct SdlDisplay::Impl final : eng::FrameRenderer {
    DisplayOptions options;
    // Exactly one of `window` and `offscreen` is set once Create succeeds, and Renderer() relies
    // on that.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> offscreen;
    std::shared_ptr<TtfFont> font;
    // Empty until InstallHooks runs, which the destructor uses to tell whether it has a clipboard
    // backend to remove.
    std::vector<int> hooks;
    int frames = 0;
    int presentedWidth = 0;
    int presentedHeight = 0;
    std::optional<eng::Rect> drawnDamage;  // of the frame drawn last, for its present

    SdlRenderer& Renderer() { return window ? window->GetRenderer() : *offscreen; }

    void InstallFont() {
        std::string error;
        font = TtfFont::LoadSansSerif(&error);
        if (!font) {
            eng::Log::Error("[Display] " + error);
            return;
        }
        eng::Font::SetDefault(font);
        Renderer().SetFallbackFont(font);
    }

    // No damage rectangle means the whole target is cleared and drawn.
    void Draw() { DrawFrame(eng::BuildDrawList(), std::nullopt); }

    void DrawFrame(const std::vector<eng::DrawCommand>& commands,
                   const std::optional<eng::Rect>& damage) override {
        Renderer().Draw(commands, damage, options.background);
        drawnDamage = damage;
    }

    void Present() override {
        SdlRenderer& renderer = Renderer();
        renderer.Present(drawnDamage);
        presentedWidth = renderer.Width();
        presentedHeight = renderer.Height();
        ++frames;
    }

    // A software target keeps its pixels between frames unless its size changed (a new surface).
    bool KeepsPresentedFrame() const override {
        // Renderer() is not const, but only its size and kind are read here.
        SdlRenderer& renderer = const_cast<Impl*>(this)->Renderer();
        return renderer.IsSoftware() && renderer.Width() == presentedWidth &&
               renderer.Height() == presentedHeight;
    }
};

SdlDisplay::SdlDisplay(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlDisplay::~SdlDisplay() {
    // The hooks hold a bare pointer to Impl, so they must be gone before it is freed.
    for (int hook : _impl->hooks) eng::Engine::RemoveHook(hook);
    if (!_impl->hooks.empty()) eng::Clipboard::SetBackend({});
    // Another font may have become the default since; only this display's own is taken back.
    if (_impl->font && eng::Font::Default() == _impl->font) eng::Font::SetDefault(nullptr);
}

std::unique_ptr<SdlDisplay> SdlDisplay::Create(const DisplayOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (options.headless) {
        impl->offscreen = SdlRenderer::CreateOffscreen(options.window.width, options.window.height, error);
        if (!impl->offscreen) return nullptr;
        // Takes the surface's real size, since CreateOffscreen raises a width or height below 1 to
        // 1.
        eng::Screen::SetSize(impl->offscreen->Width(), impl->offscreen->Height());
        const SafeAreaInsets& insets = options.window.safeAreaInsets;
        // The origin is bottom-left, so the bottom inset gives y. A 1000 x 600 surface with insets
        // left 20, right 30, bottom 10 and top 40 leaves 950 x 550 at (20, 10).
        eng::Screen::SetSafeArea(
            eng::Rect(static_cast<float>(insets.left), static_cast<float>(insets.bottom),
                      static_cast<float>(impl->offscreen->Width() - insets.left - insets.right),
                      static_cast<float>(impl->offscreen->Height() - insets.bottom - insets.top)));
    } else {
        impl->window = SdlWindow::Open(options.window, error);
        if (!impl->window) return nullptr;
    }
    // Needs the target to exist, because the font is also given to its renderer as the fallback.
    impl->InstallFont();
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(std::move(impl)));
}

void SdlDisplay::InstallHooks() {
    // Copy and paste in the UI reach the system clipboard.
    eng::Clipboard::SetBackend({&Device::GetClipboard, &Device::SetClipboard});
    if (_impl->window) {
        _impl->hooks.push_back(eng::Engine::AddHook(eng::FrameStage::Input,
                                                    [impl = _impl.get()] { impl->window->PumpEvents(); }));
    }
    // Registered with or without a window, so headless frames are drawn and counted too.
    _impl->hooks.push_back(eng::Engine::AddHook(
        eng::FrameStage::Draw, [impl = _impl.get()] { eng::RedrawTracker::DrawIfDirty(*impl); }));
}

void SdlDisplay::WaitForInput(double seconds) {
    if (_impl->window)
        _impl->window->WaitForEvent(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SdlDisplay::DrawFrame() { _impl->Draw(); }

bool SdlDisplay::SaveScreenshot(const std::string& path, std::string* error) {
    // SDL does not promise the target's contents after a present, so the picture is drawn anew
    // before its pixels are read.
    _impl->Draw();
    return _impl->Renderer().SaveScreenshot(path, error);
}

SdlRenderer& SdlDisplay::GetRenderer() { return _impl->Renderer(); }
SdlWindow* SdlDisplay::GetWindow() { return _impl->window.get(); }
// Counts calls of Present, so DrawFrame and SaveScreenshot leave it unchanged.
int SdlDisplay::FramesDrawn() const { return _impl->frames; }

}  // namespace plat
