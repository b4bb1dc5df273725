// TtfFont: SDL_ttf metrics scaled from one unhinted reference size, and glyph atlases per pixel size.
#include "platform/sdl/TtfFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/sdl/FontLocator.h"

namespace plat {
namespace {

constexpr int kReferenceSize = 64;
constexpr int kMaxPixelSize = 512;

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// White pixels with the glyph's coverage in alpha, top row first.
std::vector<eng::Rgba8> RgbaPixelsOf(SDL_Surface* rendered) {
    SurfaceHandle converted(SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0));
    std::vector<eng::Rgba8> pixels;
    if (!converted) return pixels;
    pixels.resize(static_cast<size_t>(converted->w) * converted->h);
    SDL_LockSurface(converted.get());
    for (int row = 0; row < converted->h; ++row) {
        const auto* source =
            static_cast<const uint8_t*>(converted->pixels) + static_cast<ptrdiff_t>(row) * converted->pitch;
        for (int column = 0; column < converted->w; ++column) {
            pixels[static_cast<size_t>(row) * converted->w + column] = {255, 255, 255,
                                                                        source[column * 4 + 3]};
        }
    }
    SDL_UnlockSurface(converted.get());
    return pixels;
}

}  // namespace

struct TtfFont::Impl {
    struct SizedFont {
        FontHandle font;
        GlyphAtlas atlas;
    };

    std::string path;
    FontHandle reference;
    float lineSkip = 0;  // at kReferenceSize
    float ascent = 0;
    float descent = 0;                                     // negative: below the baseline
    mutable std::unordered_map<char32_t, float> advances;  // at kReferenceSize
    mutable std::map<int, SizedFont> sizes;
    // Fonts opened for characters this one lacks, and which font draws each such character.
    mutable std::vector<std::shared_ptr<TtfFont>> fallbacks;
    mutable std::unordered_map<char32_t, const TtfFont*> providers;

    bool Provides(char32_t codePoint) const { return TTF_GlyphIsProvided32(reference.get(), codePoint) != 0; }

    float Scale(float size) const { return size / kReferenceSize; }

    SizedFont& SizedAt(int pixelSize) const {
        pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
        auto found = sizes.find(pixelSize);
        if (found != sizes.end()) return found->second;
        SizedFont& sized = sizes[pixelSize];
        sized.font.reset(TTF_OpenFont(path.c_str(), pixelSize));
        if (sized.font) TTF_SetFontHinting(sized.font.get(), TTF_HINTING_LIGHT);
        return sized;
    }

    const AtlasGlyph& Rasterise(SizedFont& sized, char32_t codePoint, int pixelSize) const {
        TTF_Font* font = sized.font.get();
        SurfaceHandle rendered(
            font ? TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255}) : nullptr);
        if (!rendered) return sized.atlas.Add(codePoint, 0, 0, {}, {});
        int minX = 0;
        TTF_GlyphMetrics32(font, codePoint, &minX, nullptr, nullptr, nullptr, nullptr);
        // The rendered surface is one font height tall with the ascent line on its top row; it starts
        // left of the pen when the glyph's ink does.
        float cellBaseline = BaselineAt(static_cast<float>(pixelSize));
        float bottom = cellBaseline + static_cast<float>(TTF_FontAscent(font) - rendered->h);
        eng::Vector2 offset(static_cast<float>(std::min(minX, 0)), bottom);
        return sized.atlas.Add(codePoint, rendered->w, rendered->h, RgbaPixelsOf(rendered.get()), offset);
    }

    float BaselineAt(float size) const {
        float leading = lineSkip - (ascent - descent);
        return (leading / 2 - descent) * Scale(size);
    }
};

TtfFont::TtfFont(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

TtfFont::~TtfFont() {
    _impl->fallbacks.clear();
    _impl->sizes.clear();
    _impl->reference.reset();
    TTF_Quit();
}

std::shared_ptr<TtfFont> TtfFont::Load(const std::string& path, std::string* error) {
    if (TTF_Init() != 0) {
        if (error) *error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->reference.reset(TTF_OpenFont(path.c_str(), kReferenceSize));
    if (!impl->reference) {
        if (error) *error = "Cannot open font " + path + ": " + TTF_GetError();
        TTF_Quit();
        return nullptr;
    }
    TTF_SetFontHinting(impl->reference.get(), TTF_HINTING_NONE);
    impl->lineSkip = static_cast<float>(TTF_FontLineSkip(impl->reference.get()));
    impl->ascent = static_cast<float>(TTF_FontAscent(impl->reference.get()));
    impl->descent = static_cast<float>(TTF_FontDescent(impl->reference.get()));
    return std::shared_ptr<TtfFont>(new TtfFont(std::move(impl)));
}

std::shared_ptr<TtfFont> TtfFont::LoadSansSerif(std::string* error) {
    std::string path = FontLocator::FindSansSerif(error);
    return path.empty() ? nullptr : Load(path, error);
}

float TtfFont::LineHeight(float size) const { return _impl->lineSkip * _impl->Scale(size); }

const TtfFont& TtfFont::ProviderOf(char32_t codePoint) const {
    // Controls, spaces and what the file has stay here: no lookup for ordinary text.
    if (codePoint < 0x250 || _impl->Provides(codePoint)) return *this;
    auto known = _impl->providers.find(codePoint);
    if (known != _impl->providers.end()) return *known->second;
    const TtfFont* provider = this;
    for (const auto& fallback : _impl->fallbacks)
        if (fallback->_impl->Provides(codePoint)) provider = fallback.get();
    if (provider == this) {
        const std::string path = FontLocator::FindFontFor(codePoint);
        const bool opened =
            std::ranges::any_of(_impl->fallbacks, [&](const auto& f) { return f->Path() == path; });
        if (!path.empty() && path != _impl->path && !opened) {
            if (auto fallback = Load(path); fallback && fallback->_impl->Provides(codePoint)) {
                provider = fallback.get();
                _impl->fallbacks.push_back(std::move(fallback));
            }
        }
    }
    _impl->providers.emplace(codePoint, provider);
    return *provider;
}

float TtfFont::Advance(char32_t codePoint, float size) const {
    if (const TtfFont& provider = ProviderOf(codePoint); &provider != this)
        return provider.Advance(codePoint, size * _impl->lineSkip / provider._impl->lineSkip);
    auto found = _impl->advances.find(codePoint);
    if (found == _impl->advances.end()) {
        int advance = 0;
        if (TTF_GlyphMetrics32(_impl->reference.get(), codePoint, nullptr, nullptr, nullptr, nullptr,
                               &advance) != 0) {
            advance = 0;
        }
        found = _impl->advances.emplace(codePoint, static_cast<float>(advance)).first;
    }
    return found->second * _impl->Scale(size);
}

float TtfFont::Kerning(char32_t left, char32_t right, float size) const {
    if (&ProviderOf(left) != this || &ProviderOf(right) != this) return 0;
    int kerning = TTF_GetFontKerningSizeGlyphs32(_impl->reference.get(), left, right);
    return static_cast<float>(kerning) * _impl->Scale(size);
}

float TtfFont::Baseline(float size) const { return _impl->BaselineAt(size); }

int TtfFont::PixelSizeForCell(const eng::Rect& cell) const {
    return std::clamp(static_cast<int>(std::lround(cell.height * kReferenceSize / _impl->lineSkip)), 1,
                      kMaxPixelSize);
}

TtfFont::PlacedGlyph TtfFont::Place(char32_t codePoint, const eng::Rect& cell) const {
    if (const TtfFont& provider = ProviderOf(codePoint); &provider != this)
        return provider.Place(codePoint, cell);
    int pixelSize = PixelSizeForCell(cell);
    const AtlasGlyph& glyph = Glyph(codePoint, pixelSize);
    // The cell may be a fraction of a pixel off the whole size the atlas was drawn at.
    float scale = cell.height / LineHeight(static_cast<float>(pixelSize));
    eng::Rect position(cell.x + glyph.placement.x * scale, cell.y + glyph.placement.y * scale,
                       glyph.placement.width * scale, glyph.placement.height * scale);
    return {position, glyph.uv, &AtlasTexture(pixelSize)};
}

const AtlasGlyph& TtfFont::Glyph(char32_t codePoint, int pixelSize) const {
    Impl::SizedFont& sized = _impl->SizedAt(pixelSize);
    if (const AtlasGlyph* glyph = sized.atlas.Find(codePoint)) return *glyph;
    return _impl->Rasterise(sized, codePoint, pixelSize);
}

const std::shared_ptr<eng::Texture2D>& TtfFont::AtlasTexture(int pixelSize) const {
    return _impl->SizedAt(pixelSize).atlas.GetTexture();
}

const std::string& TtfFont::Path() const { return _impl->path; }

}  // namespace plat
