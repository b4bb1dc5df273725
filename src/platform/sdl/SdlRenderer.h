// SdlRenderer: draws UI meshes — rectangle fills and blits for flat quads on a software target,
// SDL_RenderGeometry for the rest — vertex colours times a tint, textures
// uploaded from eng::Texture2D when their version moves, text quads from a TtfFont's glyph atlas,
// clip rectangles and alpha blending. The same drawing code runs on a window's renderer or on a
// software renderer over an off-screen surface (headless); the frame can be read back as a texture.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/MeshBuilder.h"

struct SDL_Window;

namespace eng {
class Font;
struct DrawCommand;
}  // namespace eng

namespace plat {

class TtfFont;

// One mesh to draw. Positions are screen pixels with the origin at the bottom-left, y up.
struct MeshDraw {
    std::span<const eng::UIVertex> vertices;
    std::span<const uint32_t> indices;
    // Non-empty for text: one code point per quad of four vertices (bottom-left, top-left,
    // top-right, bottom-right), each quad the glyph's cell; the indices are then not used.
    std::span<const char32_t> glyphs;
    std::shared_ptr<eng::Texture2D> texture;  // null: vertex colours only
    const eng::Font* font = nullptr;          // the text's font; the renderer's own when not a TtfFont
    eng::Color tint = eng::Color::white;      // multiplies every vertex colour (group alpha)
    bool clipped = false;
    eng::Rect clipRect;  // screen pixels, y up
};

class SdlRenderer {
public:
    // A software renderer drawing into a surface of its own; needs no display.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height, std::string* error = nullptr);
    // A renderer for the window: accelerated when available, else software.
    static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, std::string* error = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The drawing surface in pixels (a window's drawable size, which high-DPI makes larger than its points).
    int Width() const;
    int Height() const;
    // Off-screen only: a new surface of that size (its content cleared).
    bool ResizeOffscreen(int width, int height);
    bool IsSoftware() const;
    // On by default on a software renderer: axis-aligned quads of one colour (panels, pictures,
    // nine-slice parts, glyphs) go out as rectangle fills and blits instead of triangles. Off
    // draws everything as triangles (comparisons, benchmarks).
    void SetFastPaths(bool enabled);
    bool FastPaths() const;

    // The font text is drawn with when a mesh's font is not a TtfFont (null: such text is skipped).
    void SetFallbackFont(std::shared_ptr<const TtfFont> font);

    void Clear(eng::Color color);
    // Sets the pixels of a y-up screen rectangle to `color` (no blending).
    void ClearRect(const eng::Rect& rect, eng::Color color);
    void Draw(const MeshDraw& mesh);
    // The UI draw list in order; world-space commands are left out (there is no camera to place them).
    // With `within`, only pixels inside that y-up rectangle are touched and commands outside it skipped.
    // With `background`, the area is filled with it first, unless a command covers all of it opaquely.
    void Draw(const std::vector<eng::DrawCommand>& commands, const std::optional<eng::Rect>& within = {},
              const std::optional<eng::Color>& background = {});
    // Shows the frame on a window; frees GPU copies of textures nobody holds any more.
    // With `changed` (y-up screen pixels) a software window shows only that part anew.
    void Present(const std::optional<eng::Rect>& changed = {});

    // The pixels drawn so far this frame (read them before Present on a window).
    std::shared_ptr<eng::Texture2D> Capture() const;
    // Capture() encoded as PNG into `path`.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    // Textures currently held on the GPU side, and uploads done since creation (diagnostics, tests).
    int CachedTextureCount() const;
    int UploadCount() const;

private:
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
