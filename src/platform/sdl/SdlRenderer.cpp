// SdlRenderer: mesh drawing through SDL_RenderGeometry on a window or an off-screen software renderer.
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/RectMask.h"
#include "platform/files/Files.h"
#include "platform/image/ImageCodec.h"
#include "platform/sdl/TextureCache.h"
#include "platform/sdl/TtfFont.h"

namespace plat {
namespace {

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct RendererDestroyer {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};

uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

SDL_Color Tinted(eng::Color32 color, eng::Color tint) {
    return {ToByte(color.r / 255.0f * tint.r), ToByte(color.g / 255.0f * tint.g),
            ToByte(color.b / 255.0f * tint.b), ToByte(color.a / 255.0f * tint.a)};
}

// An axis-aligned quad of one colour, as MeshBuilder::AddQuad lays it out.
struct FlatQuad {
    eng::Rect position;  // screen pixels, y up
    eng::Rect uv;        // y up; a negative width or height is a mirrored picture
    eng::Color32 color;
};

// The quad made by the six indices at `first` (two triangles a b c, c d a over four vertices
// bottom-left, top-left, top-right, bottom-right), when it is axis-aligned and of one colour.
std::optional<FlatQuad> FlatQuadAt(const MeshDraw& mesh, size_t first) {
    const uint32_t* i = mesh.indices.data() + first;
    uint32_t a = i[0];
    if (i[1] != a + 1 || i[2] != a + 2 || i[3] != a + 2 || i[4] != a + 3 || i[5] != a) return std::nullopt;
    if (a + 3 >= mesh.vertices.size()) return std::nullopt;
    const eng::UIVertex* v = mesh.vertices.data() + a;
    bool axisAligned = v[0].position.x == v[1].position.x && v[2].position.x == v[3].position.x &&
                       v[0].position.y == v[3].position.y && v[1].position.y == v[2].position.y &&
                       v[0].uv.x == v[1].uv.x && v[2].uv.x == v[3].uv.x && v[0].uv.y == v[3].uv.y &&
                       v[1].uv.y == v[2].uv.y;
    bool oneColour = v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
    if (!axisAligned || !oneColour) return std::nullopt;
    if (v[0].position.x > v[2].position.x || v[0].position.y > v[1].position.y) return std::nullopt;
    return FlatQuad{eng::Rect::MinMaxRect(v[0].position.x, v[0].position.y, v[2].position.x, v[1].position.y),
                    eng::Rect(v[0].uv.x, v[0].uv.y, v[2].uv.x - v[0].uv.x, v[1].uv.y - v[0].uv.y),
                    v[0].color};
}

// An "accelerated" OpenGL renderer that is really a software rasteriser (Mesa's llvmpipe, softpipe
// or swrast, as on a machine without a graphics chip or under Xvfb).
bool RasterisesOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* text = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!text) return false;
    std::string rasteriser = reinterpret_cast<const char*>(text);
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (rasteriser.find(software) != std::string::npos) return true;
    return false;
}

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
}

}  // namespace

struct SdlRenderer::Impl {
    std::unique_ptr<SDL_Surface, SurfaceFreer> surface;  // off-screen target; null on a window
    std::unique_ptr<SDL_Renderer, RendererDestroyer> renderer;
    std::unique_ptr<TextureCache> textures;
    std::shared_ptr<const TtfFont> fallbackFont;
    bool software = false;
    bool fastPaths = false;
    std::vector<SDL_Vertex> scratch;
    struct UniformKey {
        const eng::Texture2D* picture;
        uint64_t version;
        int x, y, w, h;
        auto operator<=>(const UniformKey&) const = default;
    };
    std::map<UniformKey, std::optional<eng::Rgba8>> uniformParts;

    void Adopt(SDL_Renderer* created) {
        renderer.reset(created);
        textures = std::make_unique<TextureCache>(created);
        SDL_SetRenderDrawBlendMode(created, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(created, &info);
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // A GPU fills triangles for free; only the software filler gains from rectangles and blits.
        fastPaths = software;
        textures->SetSmoothScaling(!software);
    }

    int Height() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        return h;
    }

    SDL_Vertex ToSdl(const eng::UIVertex& v, eng::Color tint, int height) const {
        return {{v.position.x, static_cast<float>(height) - v.position.y},
                Tinted(v.color, tint),
                {v.uv.x, 1 - v.uv.y}};
    }

    // Whole pixels covered by a y-up rectangle, as SDL's y-down rectangle.
    SDL_Rect ToSdlRect(const eng::Rect& rect, int height) const {
        int left = static_cast<int>(std::lround(rect.XMin()));
        int right = static_cast<int>(std::lround(rect.XMax()));
        int top = height - static_cast<int>(std::lround(rect.YMax()));
        int bottom = height - static_cast<int>(std::lround(rect.YMin()));
        return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    }

    void DrawTriangles(SDL_Texture* texture, std::span<const int> indices) {
        if (scratch.empty()) return;
        SDL_RenderGeometry(renderer.get(), texture, scratch.data(), static_cast<int>(scratch.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    }

    // A mesh's picture as an SDL texture, uploaded only once something needs it (a picture blitted
    // straight from its own pixels needs no upload).
    struct Upload {
        TextureCache& cache;
        const std::shared_ptr<eng::Texture2D>& picture;
        std::optional<SDL_Texture*> texture;
        SDL_Texture* Get() {
            if (!texture) texture = cache.Get(picture);
            return *texture;
        }
    };

    void DrawPlainMesh(const MeshDraw& mesh, int height) {
        Upload texture{*textures, mesh.texture, std::nullopt};
        if (!fastPaths) return DrawMeshTriangles(mesh, 0, mesh.indices.size(), texture, height);
        // Runs of triangles go out together; an axis-aligned quad in between is a fill or a blit.
        size_t runStart = 0;
        for (size_t first = 0; first + 6 <= mesh.indices.size(); first += 6) {
            std::optional<FlatQuad> quad = FlatQuadAt(mesh, first);
            if (!quad) continue;
            DrawMeshTriangles(mesh, runStart, first, texture, height);
            DrawFlatQuad(*quad, texture, mesh.tint, height);
            runStart = first + 6;
        }
        DrawMeshTriangles(mesh, runStart, mesh.indices.size(), texture, height);
    }

    void DrawMeshTriangles(const MeshDraw& mesh, size_t begin, size_t end, Upload& texture, int height) {
        if (begin >= end) return;
        scratch.clear();
        for (const eng::UIVertex& v : mesh.vertices) scratch.push_back(ToSdl(v, mesh.tint, height));
        if (std::all_of(scratch.begin(), scratch.end(), [](const SDL_Vertex& v) { return v.color.a == 0; }))
            return;
        std::vector<int> indices;
        indices.reserve(end - begin);
        for (size_t i = begin; i < end; ++i)
            if (mesh.indices[i] < mesh.vertices.size()) indices.push_back(static_cast<int>(mesh.indices[i]));
        DrawTriangles(texture.Get(), indices);
    }

    // The triangle filler fills the pixels whose centres lie inside a shape; a quad drawn as a
    // rectangle covers the same pixels: from the first centre at or after its left (top) edge up to
    // the last before its right (bottom) edge.
    static int CoveredEdge(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

    SDL_Rect CoveredPixels(const eng::Rect& rect, int height) const {
        int left = CoveredEdge(rect.XMin()), right = CoveredEdge(rect.XMax());
        int top = CoveredEdge(static_cast<float>(height) - rect.YMax());
        int bottom = CoveredEdge(static_cast<float>(height) - rect.YMin());
        return {left, top, right - left, bottom - top};
    }

    // A glyph's bitmap keeps its size and goes to the whole pixel its corner falls in, as the
    // triangle filler puts it.
    SDL_Rect GlyphPixels(const eng::Rect& rect, int height) const {
        return {static_cast<int>(rect.XMin()), static_cast<int>(static_cast<float>(height) - rect.YMax()),
                static_cast<int>(std::lround(rect.width)), static_cast<int>(std::lround(rect.height))};
    }

    // A quad over a part of its picture that is all one colour (the inside and the straight edges of
    // a rounded panel) is a fill; an opaque fill or picture replaces the pixels without blending.
    void DrawFlatQuad(const FlatQuad& quad, Upload& texture, eng::Color tint, int height) {
        SDL_Rect target = CoveredPixels(quad.position, height);
        if (target.w <= 0 || target.h <= 0) return;
        SDL_Color color = Tinted(quad.color, tint);
        // A fully transparent quad (an invisible panel that only stops touches) changes no pixel:
        // blending it would still read and write every one.
        if (color.a == 0) return;
        const eng::Texture2D* picture = texture.picture.get();
        if (!picture || picture->Width() == 0 || picture->Height() == 0) return Fill(target, color);
        SDL_Rect source = SourcePixels(*picture, quad.uv);
        if (source.w <= 0 || source.h <= 0) return;
        if (std::optional<eng::Rgba8> texel = UniformColour(*picture, source))
            return Fill(target, Modulated(*texel, color));
        if (CopiesStraight(*picture, source, FlipOf(quad.uv), target, color))
            return CopyStraight(texture.picture, source, target);
        if (SDL_Texture* uploaded = texture.Get())
            Blit(uploaded, source, FlipOf(quad.uv), target, color,
                 color.a == 255 && textures->IsOpaque(*picture));
    }

    // The surface a software renderer draws into (the window's, or the off-screen one).
    SDL_Surface* SoftwareTarget() const {
        if (!software) return nullptr;
        if (surface) return surface.get();
        SDL_Window* window = SDL_RenderGetWindow(renderer.get());
        return window ? SDL_GetWindowSurface(window) : nullptr;
    }

    // Whether the quad is the picture's pixels one to one, opaque and untinted, as a captured page
    // frame is: a software target can then take them straight from the picture's own memory.
    bool CopiesStraight(const eng::Texture2D& picture, const SDL_Rect& source, SDL_RendererFlip flip,
                        const SDL_Rect& target, SDL_Color color) const {
        const bool untinted = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
        return software && picture.KnownOpaque() && untinted && flip == SDL_FLIP_NONE &&
               source.w == target.w && source.h == target.h;
    }

    // One copy from the picture's memory to the target, inside the renderer's clip rectangle, in
    // its place among the drawing commands (those queued before it are drawn first).
    void CopyStraight(const std::shared_ptr<eng::Texture2D>& picture, const SDL_Rect& source,
                      const SDL_Rect& target) {
        SDL_Surface* destination = SoftwareTarget();
        SDL_Surface* pixels = textures->SurfaceOf(picture);
        if (!destination || !pixels) return;
        SDL_RenderFlush(renderer.get());
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer.get(), &clip);
        SDL_Rect previousClip{};
        SDL_GetClipRect(destination, &previousClip);
        SDL_SetClipRect(destination, SDL_RenderIsClipEnabled(renderer.get()) ? &clip : nullptr);
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
        SDL_Rect from = source, to = target;
        SDL_BlitSurface(pixels, &from, destination, &to);
        SDL_SetClipRect(destination, &previousClip);
    }

    void Fill(const SDL_Rect& target, SDL_Color color) {
        SDL_SetRenderDrawBlendMode(renderer.get(), color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer.get(), color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer.get(), &target);
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    }

    static SDL_Color Modulated(eng::Rgba8 texel, SDL_Color color) {
        auto times = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); };
        return {times(texel.r, color.r), times(texel.g, color.g), times(texel.b, color.b),
                times(texel.a, color.a)};
    }

    // The picture's pixels under `uv` (y up; a mirrored uv gives the same pixels).
    static SDL_Rect SourcePixels(const eng::Texture2D& picture, const eng::Rect& uv) {
        const int w = picture.Width(), h = picture.Height();
        float u0 = std::min(uv.XMin(), uv.XMax()), u1 = std::max(uv.XMin(), uv.XMax());
        float v0 = std::min(uv.YMin(), uv.YMax()), v1 = std::max(uv.YMin(), uv.YMax());
        int left = static_cast<int>(std::lround(u0 * static_cast<float>(w)));
        int right = static_cast<int>(std::lround(u1 * static_cast<float>(w)));
        int top = static_cast<int>(std::lround((1 - v1) * static_cast<float>(h)));
        int bottom = static_cast<int>(std::lround((1 - v0) * static_cast<float>(h)));
        return {left, top, right - left, bottom - top};
    }

    static SDL_RendererFlip FlipOf(const eng::Rect& uv) {
        return static_cast<SDL_RendererFlip>((uv.width < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                             (uv.height < 0 ? SDL_FLIP_VERTICAL : 0));
    }

    // The one colour of a part of a picture, remembered per picture version.
    std::optional<eng::Rgba8> UniformColour(const eng::Texture2D& picture, const SDL_Rect& source) {
        UniformKey key{&picture, picture.Version(), source.x, source.y, source.w, source.h};
        if (auto found = uniformParts.find(key); found != uniformParts.end()) return found->second;
        if (uniformParts.size() > 4096) uniformParts.clear();
        std::optional<eng::Rgba8> colour = picture.GetPixel(source.x, source.y);
        for (int y = source.y; y < source.y + source.h && colour; ++y)
            for (int x = source.x; x < source.x + source.w && colour; ++x)
                if (!(picture.GetPixel(x, y) == *colour)) colour.reset();
        uniformParts.emplace(key, colour);
        return colour;
    }

    // `opaque`: the copied pixels replace those under them.
    void Blit(SDL_Texture* texture, const SDL_Rect& source, SDL_RendererFlip flip, const SDL_Rect& target,
              SDL_Color color, bool opaque) {
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopy(renderer.get(), texture, &source, &target);
        else
            SDL_RenderCopyEx(renderer.get(), texture, &source, &target, 0, nullptr, flip);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }

    // Each glyph cell becomes the quad of its bitmap in the atlas; consecutive glyphs from the same
    // atlas go out in one call.
    void DrawText(const MeshDraw& mesh, const TtfFont& font, int height) {
        scratch.clear();
        const std::shared_ptr<eng::Texture2D>* batchAtlas = nullptr;
        size_t quads = std::min(mesh.glyphs.size(), mesh.vertices.size() / 4);
        for (size_t quad = 0; quad < quads; ++quad) {
            const eng::UIVertex& bottomLeft = mesh.vertices[quad * 4];
            const eng::UIVertex& topRight = mesh.vertices[quad * 4 + 2];
            eng::Rect cell = eng::Rect::MinMaxRect(bottomLeft.position.x, bottomLeft.position.y,
                                                   topRight.position.x, topRight.position.y);
            TtfFont::PlacedGlyph placed = font.Place(mesh.glyphs[quad], cell);
            if (placed.position.width <= 0 || placed.position.height <= 0) continue;
            if (fastPaths) {
                SDL_Rect target = GlyphPixels(placed.position, height);
                SDL_Texture* atlas = textures->Get(*placed.atlas);
                if (atlas && target.w > 0 && target.h > 0)
                    Blit(atlas, SourcePixels(**placed.atlas, placed.uv), FlipOf(placed.uv), target,
                         Tinted(bottomLeft.color, mesh.tint), false);
                continue;
            }
            if (batchAtlas && batchAtlas != placed.atlas) FlushQuads(*batchAtlas);
            batchAtlas = placed.atlas;
            AppendQuad(placed.position, placed.uv, bottomLeft.color, mesh.tint, height);
        }
        if (batchAtlas) FlushQuads(*batchAtlas);
    }

    void AppendQuad(const eng::Rect& position, const eng::Rect& uv, eng::Color32 color, eng::Color tint,
                    int height) {
        eng::UIVertex corners[4] = {
            {{position.XMin(), position.YMin(), 0}, color, {uv.XMin(), uv.YMin()}},
            {{position.XMin(), position.YMax(), 0}, color, {uv.XMin(), uv.YMax()}},
            {{position.XMax(), position.YMax(), 0}, color, {uv.XMax(), uv.YMax()}},
            {{position.XMax(), position.YMin(), 0}, color, {uv.XMax(), uv.YMin()}},
        };
        for (const eng::UIVertex& corner : corners) scratch.push_back(ToSdl(corner, tint, height));
    }

    void FlushQuads(const std::shared_ptr<eng::Texture2D>& atlas) {
        std::vector<int> indices;
        for (int first = 0; first + 3 < static_cast<int>(scratch.size()); first += 4)
            indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
        DrawTriangles(textures->Get(atlas), indices);
        scratch.clear();
    }

    // Whether the command is one opaque, untransformed quad over every pixel of `area`, so nothing
    // drawn before it shows there.
    bool HidesAllOf(const eng::DrawCommand& command, const SDL_Rect& area, int height) {
        if (command.worldSpace || !command.glyphs.empty() || command.indices.size() != 6) return false;
        MeshDraw mesh;
        mesh.vertices = command.vertices;
        mesh.indices = command.indices;
        std::optional<FlatQuad> quad = FlatQuadAt(mesh, 0);
        if (!quad || Tinted(quad->color, command.color).a != 255) return false;
        // A captured frame is opaque by its layout: no upload is needed to know it.
        if (command.texture && !command.texture->KnownOpaque() &&
            !(textures->Get(command.texture) && textures->IsOpaque(*command.texture)))
            return false;
        SDL_Rect covered = CoveredPixels(quad->position, height);
        SDL_Rect shown{};
        if (!SDL_IntersectRect(&covered, &area, &shown)) return false;
        if (command.clipped) {
            SDL_Rect clip = ToSdlRect(command.clipRect, height), inClip{};
            if (!SDL_IntersectRect(&shown, &clip, &inClip)) return false;
            shown = inClip;
        }
        return SDL_RectEquals(&shown, &area);
    }

    // The last command hiding all of `area`: nothing drawn before it shows there.
    std::optional<size_t> LastHidingAll(const std::vector<eng::DrawCommand>& commands, const SDL_Rect& area,
                                        int height) {
        for (size_t i = commands.size(); i-- > 0;)
            if (HidesAllOf(commands[i], area, height)) return i;
        return std::nullopt;
    }

    const TtfFont* FontFor(const MeshDraw& mesh) const {
        if (const auto* ttf = dynamic_cast<const TtfFont*>(mesh.font)) return ttf;
        return fallbackFont.get();
    }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlRenderer::~SdlRenderer() {
    _impl->textures.reset();
    _impl->renderer.reset();
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                       SDL_PIXELFORMAT_ARGB8888));
    if (!impl->surface) {
        SetError(error, "Cannot create the off-screen surface");
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(impl->surface.get());
    if (!renderer) {
        SetError(error, "Cannot create the software renderer");
        return nullptr;
    }
    impl->Adopt(renderer);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, std::string* error) {
    auto impl = std::make_unique<Impl>();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && RasterisesOnTheProcessor(renderer)) {
        // A software OpenGL draws every pixel of every frame on the processor; SDL's own software
        // renderer does the same work with rectangle blits and redraws only what changed.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) {
        // SDL would otherwise show the software renderer's picture through an accelerated renderer's
        // texture: a software OpenGL that uploads and redraws the whole window on every present.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        // Under Wayland a window has no software framebuffer of its own: the OpenGL renderer it is,
        // even on the processor.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!renderer) {
        SetError(error, "Cannot create a renderer for the window");
        return nullptr;
    }
    impl->Adopt(renderer);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

int SdlRenderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->renderer.get(), &w, &h);
    return w;
}

int SdlRenderer::Height() const { return _impl->Height(); }

bool SdlRenderer::ResizeOffscreen(int width, int height) {
    if (!_impl->surface) return false;
    auto replacement = CreateOffscreen(width, height);
    if (!replacement) return false;
    auto fallback = std::move(_impl->fallbackFont);
    bool fast = _impl->fastPaths;
    _impl->textures.reset();
    _impl = std::move(replacement->_impl);
    _impl->fallbackFont = std::move(fallback);
    _impl->fastPaths = fast;
    return true;
}

bool SdlRenderer::IsSoftware() const { return _impl->software; }

void SdlRenderer::SetFastPaths(bool enabled) { _impl->fastPaths = enabled; }
bool SdlRenderer::FastPaths() const { return _impl->fastPaths; }

void SdlRenderer::SetFallbackFont(std::shared_ptr<const TtfFont> font) {
    _impl->fallbackFont = std::move(font);
}

void SdlRenderer::Clear(eng::Color color) {
    SDL_RenderSetClipRect(_impl->renderer.get(), nullptr);
    SDL_SetRenderDrawColor(_impl->renderer.get(), ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_SetRenderDrawBlendMode(_impl->renderer.get(), SDL_BLENDMODE_NONE);
    SDL_RenderClear(_impl->renderer.get());
    SDL_SetRenderDrawBlendMode(_impl->renderer.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderer::ClearRect(const eng::Rect& rect, eng::Color color) {
    SDL_Rect area = _impl->ToSdlRect(rect, _impl->Height());
    SDL_RenderSetClipRect(_impl->renderer.get(), nullptr);
    SDL_SetRenderDrawColor(_impl->renderer.get(), ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_SetRenderDrawBlendMode(_impl->renderer.get(), SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(_impl->renderer.get(), &area);
    SDL_SetRenderDrawBlendMode(_impl->renderer.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Draw(const MeshDraw& mesh) {
    int height = _impl->Height();
    SDL_Renderer* renderer = _impl->renderer.get();
    if (mesh.clipped) {
        SDL_Rect clip = _impl->ToSdlRect(mesh.clipRect, height);
        if (clip.w == 0 || clip.h == 0) return;  // SDL would take an empty rectangle as "no clipping"
        SDL_RenderSetClipRect(renderer, &clip);
    } else {
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    if (mesh.glyphs.empty()) {
        _impl->DrawPlainMesh(mesh, height);
    } else if (const TtfFont* font = _impl->FontFor(mesh)) {
        _impl->DrawText(mesh, *font, height);
    }
}

void SdlRenderer::Draw(const std::vector<eng::DrawCommand>& commands, const std::optional<eng::Rect>& within,
                       const std::optional<eng::Color>& background) {
    const int height = _impl->Height();
    const SDL_Rect area = within ? _impl->ToSdlRect(*within, height) : SDL_Rect{0, 0, Width(), height};
    // The software filler pays for every pixel drawn, even those drawn over later (a page's frame
    // over the whole area leaves nothing under it to draw, not even the background).
    const std::optional<size_t> hiding =
        _impl->fastPaths ? _impl->LastHidingAll(commands, area, height) : std::nullopt;
    if (background && !hiding) {
        if (within)
            ClearRect(*within, *background);
        else
            Clear(*background);
    }
    const size_t first = hiding.value_or(0);
    for (size_t i = first; i < commands.size(); ++i) {
        const eng::DrawCommand& command = commands[i];
        if (command.worldSpace) continue;
        MeshDraw draw{command.vertices,   command.indices, command.glyphs,  command.texture,
                      command.font.get(), command.color,   command.clipped, command.clipRect};
        if (within) {
            eng::Rect bounds = eng::DrawBounds(command);
            if (!bounds.Overlaps(*within)) continue;
            draw.clipRect = command.clipped ? eng::RectMask::Intersect(command.clipRect, *within) : *within;
            draw.clipped = true;
        }
        Draw(draw);
    }
}

void SdlRenderer::Present(const std::optional<eng::Rect>& changed) {
    SDL_Renderer* renderer = _impl->renderer.get();
    SDL_Window* window = _impl->surface ? nullptr : SDL_RenderGetWindow(renderer);
    if (window && changed && _impl->software) {
        // A software renderer draws into the window's own surface: only the changed pixels need
        // to go to the screen.
        SDL_Rect area = _impl->ToSdlRect(*changed, _impl->Height());
        SDL_RenderFlush(renderer);
        if (area.w > 0 && area.h > 0) SDL_UpdateWindowSurfaceRects(window, &area, 1);
    } else if (!_impl->surface) {
        SDL_RenderPresent(renderer);
    }
    _impl->textures->DropReleased();
}

std::shared_ptr<eng::Texture2D> SdlRenderer::Capture() const {
    int w = Width(), h = Height();
    std::vector<eng::Rgba8> pixels(static_cast<size_t>(w) * h);
    SDL_RenderSetClipRect(_impl->renderer.get(), nullptr);
    if (SDL_RenderReadPixels(_impl->renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) !=
        0)
        return nullptr;
    auto texture = std::make_shared<eng::Texture2D>();
    texture->Assign(w, h, std::move(pixels));
    return texture;
}

bool SdlRenderer::SaveScreenshot(const std::string& path, std::string* error) const {
    auto frame = Capture();
    if (!frame) {
        SetError(error, "Cannot read the frame's pixels");
        return false;
    }
    std::vector<uint8_t> png;
    if (!ImageCodec::EncodePng(*frame, png, error)) return false;
    return WriteAtomic(path, png, error);
}

int SdlRenderer::CachedTextureCount() const { return _impl->textures->size(); }
int SdlRenderer::UploadCount() const { return _impl->textures->UploadCount(); }

}  // namespace plat
