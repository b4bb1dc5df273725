// WebView3D: start-up on enable, viewport from the plane size, taps in plane coordinates.
#include "platform/webview/WebView3D.h"

#include <algorithm>
#include <cmath>

namespace plat {

// Shows a page on a plane by turning world units into CSS pixels for both the viewport and taps.
// Enabling starts page creation; once the page is there, the viewport is set before the initial
// address loads. Until then a resize is only stored, for that callback to apply, and taps are
// dropped.
void WebView3D::OnEnable() {
    StartTask(_startup.Begin([this](IWebPage& page) {
        ApplyViewport();
        if (!initialUrl.empty()) page.LoadUrl(initialUrl);
    }));
}

void WebView3D::Resize(float width, float height) {
    _width = width;
    _height = height;
    ApplyViewport();
}

void WebView3D::ApplyViewport() {
    IWebPageInput* input = _startup.PageInput();
    if (!input) return;
    // The default 1.6 by 0.9 plane gives 800 by 450; a zero size becomes 1.
    input->SetViewportSize(std::max(1, static_cast<int>(std::lround(_width * cssPixelsPerUnit))),
                           std::max(1, static_cast<int>(std::lround(_height * cssPixelsPerUnit))), 1.0f);
}

std::shared_ptr<eng::Texture2D> WebView3D::Texture() const {
    IWebPageInput* input = _startup.PageInput();
    return input ? input->FrameTexture() : nullptr;
}

void WebView3D::TapAt(float x, float y) {
    IWebPageInput* input = _startup.PageInput();
    if (!input) return;
    const float cssX = x * cssPixelsPerUnit, cssY = y * cssPixelsPerUnit;
    input->DispatchMouse(PointerAction::Down, cssX, cssY, MouseButton::Left, 1);
    input->DispatchMouse(PointerAction::Up, cssX, cssY, MouseButton::Left, 1);
}

}  // namespace plat
