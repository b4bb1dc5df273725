// WebViewScreenshotter: the capture sources tried in turn, the file name of a URL and the JPEG file.
#include "editing/WebViewScreenshotter.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/files/PathInFolder.h"
#include "platform/image/ImageCodec.h"
#include "platform/uri/Uri.h"

using namespace eng;

namespace {

constexpr const char* DEFAULT_NAME = "capture";

// Plain ASCII ranges, so the answer does not depend on the locale; bytes of accented UTF-8 letters
// are dropped, as are dots, slashes and spaces.
bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' ||
           c == '_' || c == '-';
}

std::string KeepNameCharacters(std::string_view textIn) {
    std::string kept;
    for (char c : textIn)
        if (IsNameCharacter(c)) kept += c;
    return kept;
}

// The label of the host that names the site: "youtube" for "www.youtube.com", the host itself
// when it has a single label.
std::string SiteLabel(const std::string& host) {
    std::vector<std::string> labels = text::Split(host, U'.');
    size_t count = labels.size();
    if (count < 2) return host;
    std::string base = labels[count - 2];
    if (text::EqualsIgnoreCase(base, "www") && count > 2) base = labels[count - 3];
    return base;
}

std::string NameFromUri(const plat::Uri& uri) {
    std::string base = KeepNameCharacters(text::ToLowerInvariant(SiteLabel(uri.Host())));
    std::string path = KeepNameCharacters(text::ReplaceAll(uri.Path(), "/", ""));
    return base + path;
}

std::string NameFromLooseText(const std::string& url) {
    std::string name = text::ToLowerInvariant(url);
    for (const char* noise : {"https://", "http://", "www.", ".com", ".fr", ".net", ".org", "/"})
        name = text::ReplaceAll(name, noise, "");
    return KeepNameCharacters(name);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(float value) { return static_cast<int>(RoundHalfToEven(value)); }

}  // namespace

// --- Names and sources ------------------------------------------------------------------------------

std::string WebViewScreenshotter::BuildScreenshotBaseName(const std::string& url) {
    if (text::IsBlank(url)) return DEFAULT_NAME;
    std::optional<plat::Uri> uri = plat::Uri::Parse(text::Trim(url));
    std::string name = uri ? NameFromUri(*uri) : NameFromLooseText(url);
    // A URL made only of dropped characters leaves an empty name, which would otherwise produce a
    // file called just ".jpg".
    return name.empty() ? DEFAULT_NAME : name;
}

std::string WebViewScreenshotter::LocalSrcFor(const std::string& folder, const std::string& fileNameNoExt) {
    return "local://" + text::ReplaceAll(folder, "\\", "/") + "/" + fileNameNoExt + ".jpg";
}

std::optional<std::string> WebViewScreenshotter::WriteJpg(const std::vector<std::uint8_t>& bytes,
                                                          std::string name) const {
    if (bytes.empty()) return std::nullopt;
    if (text::IsBlank(name)) name = DEFAULT_NAME;
    // The name comes from outside: it must name a file inside the capture folder, nothing else.
    std::string relative = text::ReplaceAll(relativeSaveFolder, "\\", "/") + "/" + name + ".jpg";
    std::optional<std::filesystem::path> path =
        plat::ResolveInsideFolder(plat::DataFolders::Persistent(), relative);
    // ResolveInsideFolder is given the persistent folder as its root, not the capture folder, so a
    // name with separators could still resolve to a neighbouring folder. Refusing separators and
    // dot names keeps the file directly in the capture folder.
    bool nameIsPlain = name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    if (!path || !nameIsPlain) {
        Log::Error(std::string(LOG_TAG) + "Nom de fichier refusé: " + name);
        return std::nullopt;
    }
    std::string error;
    // The write is attempted only once the folders exist; `error` then holds the text of whichever
    // step failed.
    if (!plat::CreateFolders(path->parent_path(), &error) || !plat::WriteAtomic(*path, bytes, &error)) {
        Log::Error(std::string(LOG_TAG) + "Écriture impossible (" + path->string() + "): " + error);
        return std::nullopt;
    }
    return LocalSrcFor(relativeSaveFolder, name);
}

// Common end of the three capture paths. An encoding failure is logged and gives none, and
// WriteJpg is then not called.
std::optional<std::string> WebViewScreenshotter::EncodeAndWrite(const Texture2D& image,
                                                                const std::string& name) const {
    std::vector<std::uint8_t> jpeg;
    std::string error;
    if (!plat::ImageCodec::EncodeJpeg(image, jpegQuality, jpeg, &error)) {
        Log::Error(std::string(LOG_TAG) + "Encodage JPG impossible: " + error);
        return std::nullopt;
    }
    return WriteJpg(jpeg, name);
}

// --- Capture ------------------------------------------------------------------------------------------

std::shared_ptr<plat::IWebPage> WebViewScreenshotter::ReadyPage() const {
    // The canvas view wins when both views have a page; a view that is set but has no page yet
    // falls through to the next.
    if (canvasWebView)
        if (auto page = canvasWebView->Page()) return page;
    if (webView3D)
        if (auto page = webView3D->Page()) return page;
    return nullptr;
}

Routine WebViewScreenshotter::CaptureToJpgFromUrl(std::string url, LocalSrcCallback onDoneLocalSrc) {
    Routine capture = CaptureToJpg(BuildScreenshotBaseName(url), std::move(onDoneLocalSrc));
    co_await std::move(capture);
}

Routine WebViewScreenshotter::CaptureToPng(std::string fileNameNoExt, LocalSrcCallback onDoneLocalSrc) {
    Log::Warning(std::string(LOG_TAG) + "CaptureToPng est dépréciée, on capture en JPG.");
    Routine capture = CaptureToJpg(std::move(fileNameNoExt), std::move(onDoneLocalSrc));
    co_await std::move(capture);
}

Routine WebViewScreenshotter::CaptureToJpg(std::string fileNameNoExt, LocalSrcCallback onDoneLocalSrc) {
    // The object can be destroyed while the page screenshot is awaited; the Ref then tests false,
    // where a bare `this` would dangle.
    Ref<WebViewScreenshotter> self(this);
    if (std::shared_ptr<plat::IWebPage> page = ReadyPage()) {
        // The flag is shared because a Routine hands back no value: CaptureFromPage sets it, and
        // this routine reads it after the wait.
        auto done = std::make_shared<bool>(false);
        Routine fromPage = CaptureFromPage(page, fileNameNoExt, onDoneLocalSrc, done);
        co_await std::move(fromPage);
        // Must come before captureCamera is read, since that is a member. If the object is gone,
        // the routine ends without calling back.
        if (*done || !self) co_return;
    }
    // Once a camera is set its result is final: a failed render reports none and does not go on to
    // the screen crop.
    if (captureCamera) {
        Routine camera = CaptureWithCameraNoUI(fileNameNoExt, onDoneLocalSrc);
        co_await std::move(camera);
        co_return;
    }
    if (webViewRect) {
        Routine crop = CaptureScreenCrop(fileNameNoExt, onDoneLocalSrc);
        co_await std::move(crop);
        co_return;
    }
    Log::Warning(std::string(LOG_TAG) +
                 "Aucune WebView prête, aucune caméra et aucun rectangle à recadrer: capture impossible.");
    if (onDoneLocalSrc) onDoneLocalSrc(std::nullopt);
}

Routine WebViewScreenshotter::CaptureFromPage(std::shared_ptr<plat::IWebPage> page, std::string name,
                                              LocalSrcCallback onDone, std::shared_ptr<bool> done) {
    Ref<WebViewScreenshotter> self(this);
    Task<std::vector<std::uint8_t>> shot;
    try {
        // A throw from the call itself is turned into a faulted task, so that immediate and later
        // failures go through the same check below.
        shot = page->CaptureScreenshot();
    } catch (const std::exception& error) {
        shot = Task<std::vector<std::uint8_t>>::FromError(error.what());
    }
    try {
        // Awaiting rethrows the task's failure. It is swallowed here so that the task can be
        // examined afterwards and the caller can move on to the next source.
        co_await shot;
    } catch (...) {
        // Looked at below.
    }
    if (!self) co_return;
    // IsFaulted is tested first so that Result is not read from a faulted task. Returning with
    // `done` still false sends CaptureToJpg on to its fallbacks.
    if (shot.IsFaulted() || shot.Result().empty()) {
        std::string reason = shot.IsFaulted() ? shot.ErrorText() : "aucune donnée";
        Log::Warning(std::string(LOG_TAG) + "Capture de la page échouée (" + reason +
                     "), essai avec la caméra.");
        co_return;
    }
    Texture2D image;
    std::string error;
    if (!plat::ImageCodec::Decode(shot.Result(), image, &error)) {
        Log::Warning(std::string(LOG_TAG) + "Décodage du PNG de la page échoué (" + error +
                     "), essai avec la caméra.");
        co_return;
    }
    // From here the page counts as the source, even if encoding or writing fails: `done` becomes
    // true, the callback gets none and no fallback runs.
    std::optional<std::string> source = EncodeAndWrite(image, name);
    *done = true;
    if (onDone) onDone(source);
}

Routine WebViewScreenshotter::CaptureWithCameraNoUI(std::string fileNameNoExt,
                                                    LocalSrcCallback onDoneLocalSrc) {
    std::optional<std::string> source;
    // The renderer is tested again because this routine is public and can be started without
    // CaptureToJpg. A zero or negative size skips the render, and the callback gets none.
    if (fallbackWidth > 0 && fallbackHeight > 0 && captureCamera) {
        OffscreenRenderRequest request{fallbackWidth, fallbackHeight, rtDepth, rtFormat, layersToCapture};
        if (std::shared_ptr<Texture2D> image = captureCamera(request))
            source = EncodeAndWrite(*image, fileNameNoExt);
    }
    if (onDoneLocalSrc) onDoneLocalSrc(source);
    // Nothing is awaited in this body, so this statement is what makes the function a coroutine.
    co_return;
}

Routine WebViewScreenshotter::CaptureScreenCrop(std::string name, LocalSrcCallback onDone) {
    Ref<WebViewScreenshotter> self(this);
    // End-of-frame routines resume after the draw stage, so the capture is taken once this frame
    // has been drawn.
    co_await EndOfFrame();
    if (!self) co_return;
    std::shared_ptr<Texture2D> screen = screenCapture ? screenCapture() : nullptr;
    // webViewRect is tested again because it may have been destroyed during the wait. The size
    // test also protects the crop, whose clamps need an upper bound of at least 0.
    if (!screen || screen->Width() <= 0 || screen->Height() <= 0 || !webViewRect) {
        if (onDone) onDone(std::nullopt);
        co_return;
    }
    std::optional<std::string> source;
    try {
        Texture2D crop = CropToWebViewRect(*screen);
        // Lets go of the full screen image before encoding, as the crop holds its own pixels.
        screen.reset();
        source = EncodeAndWrite(crop, name);
    } catch (const std::exception& error) {
        Log::Error(std::string(LOG_TAG) + "Recadrage de l'écran échoué: " + error.what());
        co_return;
    }
    if (onDone) onDone(source);
}

Texture2D WebViewScreenshotter::CropToWebViewRect(const Texture2D& screen) const {
    // Screen-space canvases place their rectangles in screen pixels, origin bottom-left.
    std::array<Vector3, 4> corners = webViewRect->GetWorldCorners();
    Vector3 bottomLeft = corners[0];
    Vector3 topRight = corners[2];
    int width = screen.Width();
    int height = screen.Height();
    // Taking the smaller coordinate here and the absolute difference below copes with a mirrored
    // rectangle. Stopping at width - 1 leaves width - x at 1 or more, which the size clamp needs.
    int x = std::clamp(RoundToInt(std::min(bottomLeft.x, topRight.x)), 0, width - 1);
    int y = std::clamp(RoundToInt(std::min(bottomLeft.y, topRight.y)), 0, height - 1);
    int w = std::clamp(RoundToInt(std::fabs(topRight.x - bottomLeft.x)), 1, width - x);
    int h = std::clamp(RoundToInt(std::fabs(topRight.y - bottomLeft.y)), 1, height - y);

    // The screen image stores its top row first: the block's top row is image row height - (y + h).
    std::vector<Rgba8> pixels;
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // On a 1920x1080 screen, corners (100, 200) and (740, 560) give x = 100, y = 200, w = 640, h =
    // 360, so top = 1080 - 560 = 520 and rows 520 to 879 are copied.
    int top = height - (y + h);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) pixels.push_back(screen.GetPixel(x + column, top + row));
    Texture2D crop;
    crop.Assign(w, h, std::move(pixels));
    return crop;
}
