// WebViewScreenshotter: takes the channel thumbnail. It asks the web view for a screenshot of the page
// and falls back to a camera rendered off-screen or to a crop of the whole screen, then writes the
// picture as a JPEG file under the persistent data folder and hands back its "local://" source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "platform/files/ContentLayout.h"
#include "platform/webview/CanvasWebView.h"
#include "platform/webview/IWebPage.h"
#include "platform/webview/WebView3D.h"

// Pixel format of the camera fallback's off-screen image.
enum class RenderTargetFormat { Rgba8 = 0 };

// What the camera fallback asks of the camera: one frame rendered into an off-screen image.
struct OffscreenRenderRequest {
    int width = 0;
    int height = 0;
    int depthBits = 24;
    RenderTargetFormat format = RenderTargetFormat::Rgba8;
    // Layers rendered; 0 keeps the camera's own.
    std::uint32_t layers = 0;
};

class WebViewScreenshotter : public eng::Behaviour {
public:
    static constexpr const char* LOG_TAG = "[WebViewScreenshotter] ";

    // The "local://" source of the written picture, or none when nothing could be written.
    using LocalSrcCallback = std::function<void(const std::optional<std::string>& localSrc)>;
    // Renders the camera once into an off-screen image and gives back its pixels (null on failure);
    // the camera keeps its own target and layers afterwards.
    using CameraRenderer = std::function<std::shared_ptr<eng::Texture2D>(const OffscreenRenderRequest&)>;
    // A capture of the whole drawn screen (top row first), or null.
    using ScreenCapturer = std::function<std::shared_ptr<eng::Texture2D>()>;

    // Set by the app shell to the renderer's screen capture; unset, the screen crop gets no image.
    static inline ScreenCapturer screenCapture;

    // --- Settings (set by the scene) ----------------------------------------------------------
    eng::Ref<plat::CanvasWebView> canvasWebView;
    eng::Ref<plat::WebView3D> webView3D;
    eng::Ref<eng::RectTransform> webViewRect;
    CameraRenderer captureCamera;
    std::uint32_t layersToCapture = 0;
    RenderTargetFormat rtFormat = RenderTargetFormat::Rgba8;
    int rtDepth = 24;
    int fallbackWidth = 1024;
    int fallbackHeight = 576;
    int jpegQuality = 90;
    std::string relativeSaveFolder{plat::content::USER_CAPTURES_FOLDER};

    // Routines for the caller to run; each calls back once (the screen crop not when it fails).
    eng::Routine CaptureToJpgFromUrl(std::string url, LocalSrcCallback onDoneLocalSrc);
    eng::Routine CaptureToJpg(std::string fileNameNoExt, LocalSrcCallback onDoneLocalSrc);
    eng::Routine CaptureToPng(std::string fileNameNoExt, LocalSrcCallback onDoneLocalSrc);
    eng::Routine CaptureWithCameraNoUI(std::string fileNameNoExt, LocalSrcCallback onDoneLocalSrc);

    // The picture's file name (without extension) for a URL.
    static std::string BuildScreenshotBaseName(const std::string& url);
    // The "local://" source of a picture of that name in `folder`.
    static std::string LocalSrcFor(const std::string& folder, const std::string& fileNameNoExt);

private:
    std::shared_ptr<plat::IWebPage> ReadyPage() const;
    // The page screenshot as a JPEG file; `done` stays false (and nothing is called back) when the
    // page gave nothing usable.
    eng::Routine CaptureFromPage(std::shared_ptr<plat::IWebPage> page, std::string name,
                                 LocalSrcCallback onDone, std::shared_ptr<bool> done);
    eng::Routine CaptureScreenCrop(std::string name, LocalSrcCallback onDone);
    // The part of the screen image under webViewRect, clamped to the image.
    eng::Texture2D CropToWebViewRect(const eng::Texture2D& screen) const;
    // Encodes and writes the picture; the source, or none when there is nothing to write.
    std::optional<std::string> EncodeAndWrite(const eng::Texture2D& image, const std::string& name) const;
    std::optional<std::string> WriteJpg(const std::vector<std::uint8_t>& bytes, std::string name) const;
};
