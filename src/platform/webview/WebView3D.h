// WebView3D: a web page on a plane in the scene, sized in world units. The renderer draws
// Texture() on the plane; taps on the plane (found through the camera by the caller) reach the page.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Texture2D.h"
#include "platform/webview/WebViewStartup.h"

namespace plat {

class WebView3D : public eng::Behaviour {
public:
    // CSS pixels of the page per world unit of the plane.
    float cssPixelsPerUnit = 500;
    // Loaded as soon as the page is there; empty loads nothing.
    std::string initialUrl;

    // The plane's size in world units; the page viewport follows it.
    void Resize(float width, float height);
    float Width() const { return _width; }
    float Height() const { return _height; }

    eng::Task<void> WaitUntilInitialized() const { return _startup.WaitUntilInitialized(); }
    // Null until initialised.
    std::shared_ptr<IWebPage> Page() const { return _startup.Page(); }
    // After a start-up that failed or a page that died: a new page (WaitUntilInitialized waits for it).
    void RenewPage() { StartTask(_startup.Renew()); }
    bool NeedsNewPage() const { return _startup.NeedsRenewal(); }
    // The page's frames; null until initialised or for a backend without frames.
    std::shared_ptr<eng::Texture2D> Texture() const;

    // A tap at a point of the plane, in world units from its top-left corner.
    void TapAt(float x, float y);

    void OnEnable() override;

private:
    void ApplyViewport();

    float _width = 1.6f;
    float _height = 0.9f;
    WebViewStartup _startup;
};

}  // namespace plat
