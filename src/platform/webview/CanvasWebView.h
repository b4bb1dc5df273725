// CanvasWebView: a web page shown as a UI graphic. The page viewport follows the rectangle, and
// pointer presses, drags, the wheel, typed text and keys that reach it through the event system go to the
// page.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/RawImage.h"
#include "platform/webview/IWebPageInput.h"
#include "platform/webview/WebViewStartup.h"

namespace plat {

class CanvasWebView : public eng::RawImage,
                      public eng::IPointerDownHandler,
                      public eng::IPointerUpHandler,
                      public eng::IDragHandler,
                      public eng::IScrollHandler,
                      public eng::ISelectHandler,
                      public eng::IUpdateSelectedHandler,
                      public eng::IKeyboardCaptureHandler {
public:
    struct CssSize {
        int width = 0;
        int height = 0;
        bool operator==(const CssSize&) const = default;
    };

    // Loaded as soon as the page is there; empty loads nothing.
    std::string initialUrl;
    // CSS pixels scrolled per step of the wheel.
    float cssPixelsPerWheelStep = 100;

    eng::Task<void> WaitUntilInitialized() const { return _startup.WaitUntilInitialized(); }
    // Null until initialised.
    std::shared_ptr<IWebPage> Page() const { return _startup.Page(); }
    // After a start-up that failed or a page that died: a new page (WaitUntilInitialized waits for it).
    void RenewPage() { StartTask(_startup.Renew()); }
    bool NeedsNewPage() const { return _startup.NeedsRenewal(); }
    // The page's layout size in CSS pixels: the rectangle in canvas units times the canvas scale factor.
    CssSize ViewportSize() const;
    // A screen point (pixels, origin bottom-left) in page CSS pixels (origin top-left).
    eng::Vector2 ToPagePoint(eng::Vector2 screenPoint) const;

    void OnEnable() override;
    void Update() override;

    void OnPointerDown(eng::PointerEventData& eventData) override;
    void OnPointerUp(eng::PointerEventData& eventData) override;
    void OnDrag(eng::PointerEventData& eventData) override;
    void OnScroll(eng::PointerEventData& eventData) override;
    void OnSelect(eng::BaseEventData&) override {}
    void OnUpdateSelected(eng::BaseEventData& eventData) override;

private:
    void OnPageReady();
    void ApplyViewportIfChanged();
    void SendPointer(PointerAction action, const eng::PointerEventData& eventData);
    void SendTouch(PointerAction action, const eng::PointerEventData& eventData);
    void SendKeys(IWebPageInput& input) const;

    WebViewStartup _startup;
    CssSize _appliedViewport;
    // The fingers on the page, by pointer id, at their last page points.
    std::map<int, TouchPoint> _touches;
};

}  // namespace plat
