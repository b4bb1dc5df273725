// TtfFont: SDL_ttf metrics scaled from one unhinted reference size, and glyph atlases per pixel size.
#include "platform/sdl/TtfFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/sdl/FontLocator.h"
#include "platform/sdl/GlyphFace.h"

namespace plat {
namespace {

constexpr int kReferenceSize = 64;
constexpr int kMaxPixelSize = 512;
// The memory of shaped runs holds this many characters before it is cleared and filled again; a
// longer run (never a name: a hostile text) is shaped each time instead of filling it.
constexpr size_t kMaxRememberedCharacters = 1 << 16;
constexpr size_t kMaxRememberedRun = 1024;

// A shaped glyph's key: the high bit (above every code point), the font's slot (0 this font, then
// its fallbacks in the order they were opened) and the glyph's index in that font's file.
constexpr char32_t kShapedKey = 0x80000000u;
constexpr int kSlotShift = 22;
constexpr char32_t kIndexMask = (1u << kSlotShift) - 1;

constexpr bool IsShapedKey(char32_t glyph) { return (glyph & kShapedKey) != 0; }
constexpr char32_t ShapedKey(size_t slot, uint32_t index) {
    return kShapedKey | static_cast<char32_t>(slot << kSlotShift) | (index & kIndexMask);
}
constexpr size_t SlotOf(char32_t key) { return (key & ~kShapedKey) >> kSlotShift; }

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
    // RGBA32 means the byte order R, G, B, A on either endianness, which is why alpha can be read
    // at byte 3 of each pixel.
    SurfaceHandle converted(SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0));
    std::vector<eng::Rgba8> pixels;
    if (!converted) return pixels;
    pixels.resize(static_cast<size_t>(converted->w) * converted->h);
    SDL_LockSurface(converted.get());
    for (int row = 0; row < converted->h; ++row) {
        // Rows may be padded, so the step is pitch and not w * 4.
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
    // HarfBuzz and FreeType over the same file, opened at the first shaped run.
    mutable std::unique_ptr<GlyphFace> glyphFace;
    mutable bool glyphFaceOpened = false;
    // Shaped runs at kReferenceSize, by direction and text, and how many characters they hold.
    mutable std::unordered_map<std::u32string, std::vector<eng::ShapedGlyph>> shapedRuns;
    mutable size_t rememberedCharacters = 0;

    const GlyphFace* Face() const {
        if (!glyphFaceOpened) {
            glyphFace = GlyphFace::Open(path, kReferenceSize);
            glyphFaceOpened = true;
        }
        return glyphFace.get();
    }

    const TtfFont& AtSlot(const TtfFont& self, size_t slot) const {
        return slot == 0 || slot > fallbacks.size() ? self : *fallbacks[slot - 1];
    }

    size_t SlotOfFont(const TtfFont& font) const {
        for (size_t i = 0; i < fallbacks.size(); ++i)
            if (fallbacks[i].get() == &font) return i + 1;
        return 0;
    }

    bool Provides(char32_t codePoint) const { return TTF_GlyphIsProvided32(reference.get(), codePoint) != 0; }

    // Runs that need no shaping, drawn by SDL_ttf code point by code point as they always were: left
    // to right, of letters and symbols that stand alone, all in this font.
    bool DrawnByCodePoint(std::u32string_view run, bool rightToLeft) const {
        return !rightToLeft && std::ranges::all_of(run, [&](char32_t c) {
            return c < 0x300 || (GlyphFace::StandsAlone(c) && Provides(c));
        });
    }

    float Scale(float size) const { return size / kReferenceSize; }

    // Sizes outside the range share the entry at the limit: 600 gets the font for 512. If the file
    // cannot be opened, the entry stays with a null font, is not retried, and Rasterise then adds
    // empty glyphs for it.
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
        // A glyph that cannot be rendered is still added, as 0 by 0, so the caller has a reference
        // to return.
        if (!rendered) return sized.atlas.Add(codePoint, 0, 0, {}, {});
        int minX = 0;
        TTF_GlyphMetrics32(font, codePoint, &minX, nullptr, nullptr, nullptr, nullptr);
        // The rendered surface is one font height tall with the ascent line on its top row; it starts
        // left of the pen when the glyph's ink does.
        float cellBaseline = BaselineAt(static_cast<float>(pixelSize));
        // Distance from the cell's bottom up to the bitmap's bottom: with a baseline at 10, an
        // ascent of 30 and a bitmap 38 tall, it is 10 + 30 - 38 = 2.
        float bottom = cellBaseline + static_cast<float>(TTF_FontAscent(font) - rendered->h);
        // Ink starting 2 pixels left of the pen shifts the bitmap by -2; ink starting to the right
        // shifts nothing, as the bitmap already includes that gap.
        eng::Vector2 offset(static_cast<float>(std::min(minX, 0)), bottom);
        return sized.atlas.Add(codePoint, rendered->w, rendered->h, RgbaPixelsOf(rendered.get()), offset);
    }

    const AtlasGlyph& RasteriseShaped(SizedFont& sized, char32_t key, int pixelSize) const {
        const GlyphFace* face = Face();
        if (!face) return sized.atlas.Add(key, 0, 0, {}, {});
        const GlyphFace::Bitmap bitmap = face->Render(key & kIndexMask, pixelSize);
        std::vector<eng::Rgba8> pixels;
        pixels.reserve(bitmap.coverage.size());
        for (uint8_t coverage : bitmap.coverage) pixels.push_back({255, 255, 255, coverage});
        const float bottom =
            BaselineAt(static_cast<float>(pixelSize)) + static_cast<float>(bitmap.top - bitmap.height);
        return sized.atlas.Add(key, bitmap.width, bitmap.height, pixels,
                               eng::Vector2(static_cast<float>(bitmap.left), bottom));
    }

    // Puts half of the leading below the descent. With lineSkip 80, ascent 60 and descent -14, the
    // leading is 6 and the baseline 3 + 14 = 17 at the reference size, or 8.5 at size 32.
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
    // SDL_ttf counts its starts: each success here is paired with one TTF_Quit, in the failure
    // path below or in the destructor.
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
    // Hinting would fit the outlines to 64 pixels, and that distortion would be scaled into the
    // metrics of other sizes.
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

// Inverts LineHeight: with lineSkip 80, a cell 25 tall gives 25 * 64 / 80 = 20. The lower limit of
// 1 also keeps Place from dividing by a zero line height.
int TtfFont::PixelSizeForCell(const eng::Rect& cell) const {
    return std::clamp(static_cast<int>(std::lround(cell.height * kReferenceSize / _impl->lineSkip)), 1,
                      kMaxPixelSize);
}

TtfFont::PlacedGlyph TtfFont::Place(char32_t glyphKey, const eng::Rect& cell) const {
    if (IsShapedKey(glyphKey)) {
        if (const size_t slot = SlotOf(glyphKey); slot != 0)
            return _impl->AtSlot(*this, slot).Place(ShapedKey(0, glyphKey & kIndexMask), cell);
    } else if (const TtfFont& provider = ProviderOf(glyphKey); &provider != this) {
        return provider.Place(glyphKey, cell);
    }
    int pixelSize = PixelSizeForCell(cell);
    const AtlasGlyph& glyph = Glyph(glyphKey, pixelSize);
    // The cell may be a fraction of a pixel off the whole size the atlas was drawn at.
    float scale = cell.height / LineHeight(static_cast<float>(pixelSize));
    eng::Rect position(cell.x + glyph.placement.x * scale, cell.y + glyph.placement.y * scale,
                       glyph.placement.width * scale, glyph.placement.height * scale);
    return {position, glyph.uv, &AtlasTexture(pixelSize)};
}

const AtlasGlyph& TtfFont::Glyph(char32_t glyphKey, int pixelSize) const {
    Impl::SizedFont& sized = _impl->SizedAt(pixelSize);
    if (const AtlasGlyph* glyph = sized.atlas.Find(glyphKey)) return *glyph;
    if (IsShapedKey(glyphKey)) return _impl->RasteriseShaped(sized, glyphKey, pixelSize);
    return _impl->Rasterise(sized, glyphKey, pixelSize);
}

std::vector<eng::ShapedGlyph> TtfFont::Shape(std::u32string_view run, bool rightToLeft, float size) const {
    if (_impl->DrawnByCodePoint(run, rightToLeft)) return {};
    std::vector<eng::ShapedGlyph> glyphs;
    if (run.size() > kMaxRememberedRun) {
        glyphs = ShapeAtReferenceSize(run, rightToLeft);
    } else {
        std::u32string key(1, rightToLeft ? U'R' : U'L');
        key.append(run);
        auto found = _impl->shapedRuns.find(key);
        if (found == _impl->shapedRuns.end()) {
            if (_impl->rememberedCharacters + run.size() > kMaxRememberedCharacters) {
                _impl->shapedRuns.clear();
                _impl->rememberedCharacters = 0;
            }
            _impl->rememberedCharacters += run.size();
            found = _impl->shapedRuns.emplace(std::move(key), ShapeAtReferenceSize(run, rightToLeft)).first;
        }
        glyphs = found->second;
    }
    const float scale = _impl->Scale(size);
    for (eng::ShapedGlyph& g : glyphs) {
        g.advance *= scale;
        g.xOffset *= scale;
        g.yOffset *= scale;
    }
    return glyphs;
}

std::vector<eng::ShapedGlyph> TtfFont::ShapeAtReferenceSize(std::u32string_view run, bool rightToLeft) const {
    // Pieces of the run, each drawn by one font: marks, joiners and modifiers stay with their base.
    struct Piece {
        int begin;
        int end;
        const TtfFont* font;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < static_cast<int>(run.size()); ++i) {
        const char32_t c = run[static_cast<size_t>(i)];
        const TtfFont* font =
            !pieces.empty() && GlyphFace::StaysWithBase(c) ? pieces.back().font : &ProviderOf(c);
        if (pieces.empty() || pieces.back().font != font)
            pieces.push_back({i, i + 1, font});
        else
            pieces.back().end = i + 1;
    }
    // Right to left, the pieces stand from right to left too.
    if (rightToLeft) std::ranges::reverse(pieces);
    std::vector<eng::ShapedGlyph> glyphs;
    for (const Piece& piece : pieces) {
        const GlyphFace* face = piece.font->_impl->Face();
        if (!face) return {};
        // A fallback font is drawn at the size that gives it this font's line height.
        const float ratio = _impl->lineSkip / piece.font->_impl->lineSkip;
        const size_t slot = _impl->SlotOfFont(*piece.font);
        for (const GlyphFace::Glyph& g : face->Shape(run, piece.begin, piece.end, rightToLeft))
            glyphs.push_back({ShapedKey(slot, g.index), g.cluster, g.advance * ratio, g.xOffset * ratio,
                              g.yOffset * ratio});
    }
    return glyphs;
}

const std::shared_ptr<eng::Texture2D>& TtfFont::AtlasTexture(int pixelSize) const {
    return _impl->SizedAt(pixelSize).atlas.GetTexture();
}

const std::string& TtfFont::Path() const { return _impl->path; }

}  // namespace plat
