// GlyphFace: HarfBuzz shaping and FreeType rendering over one font file.
#include "platform/sdl/GlyphFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>

namespace plat {
namespace {

// FreeType's library, made once for every face. It is never ended: fonts held until the process
// exits (the default font) close their faces after every static has gone.
FT_Library FreeType() {
    // The lambda runs once, on the first call; if FreeType fails to start, null is kept and every
    // later Open returns null.
    static FT_Library library = [] {
        FT_Library handle = nullptr;
        return FT_Init_FreeType(&handle) == 0 ? handle : nullptr;
    }();
    return library;
}

// Makes a C release function into a deleter type for unique_ptr, so the pointer carries no
// function pointer of its own.
template <auto Destroy>
struct Destroyer {
    template <typename T>
    void operator()(T* object) const {
        Destroy(object);
    }
};

}  // namespace

// HarfBuzz and FreeType each open the file separately, so neither side depends on the other's
// lifetime.
struct GlyphFace::Impl {
    std::unique_ptr<hb_font_t, Destroyer<hb_font_destroy>> shaper;
    std::unique_ptr<hb_buffer_t, Destroyer<hb_buffer_destroy>> buffer;
    std::unique_ptr<FT_FaceRec_, Destroyer<FT_Done_Face>> face;
    // The size last set on the face, 0 before the first Render. It is mutable because the const
    // Render changes it and the face, so calls on one GlyphFace must not overlap.
    mutable int facePixelSize = 0;
};

GlyphFace::GlyphFace(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

GlyphFace::~GlyphFace() = default;

std::unique_ptr<GlyphFace> GlyphFace::Open(const std::string& path, int pixelsPerEm) {
    auto impl = std::make_unique<Impl>();
    FT_Face face = nullptr;
    if (!FreeType() || FT_New_Face(FreeType(), path.c_str(), 0, &face) != 0) return nullptr;
    // Owned from here on, so a later early return also closes the face.
    impl->face.reset(face);
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) return nullptr;
    hb_face_t* hbFace = hb_face_create(blob, 0);
    // HarfBuzz counts references: the face keeps the blob and the font keeps the face, so the
    // local references can be dropped at once.
    hb_blob_destroy(blob);
    impl->shaper.reset(hb_font_create(hbFace));
    hb_face_destroy(hbFace);
    // Positions come in 26.6 fixed point at the face's size.
    hb_font_set_scale(impl->shaper.get(), pixelsPerEm * 64, pixelsPerEm * 64);
    impl->buffer.reset(hb_buffer_create());
    return std::unique_ptr<GlyphFace>(new GlyphFace(std::move(impl)));
}

std::vector<GlyphFace::Glyph> GlyphFace::Shape(std::u32string_view text, int begin, int end,
                                               bool rightToLeft) const {
    // One buffer serves every call; without the reset, the last run's text and direction would
    // carry over.
    hb_buffer_t* buffer = _impl->buffer.get();
    hb_buffer_reset(buffer);
    // The whole text goes in with the run marked by offset and length, which gives the shaper its
    // context. Clusters therefore count from the start of `text`: a run beginning at 3 has 3 as
    // its lowest cluster.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(begin), end - begin);
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in only what is still unset, here script and language, so the direction chosen above
    // stands.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(_impl->shaper.get(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    // One entry per glyph, not per character, as ligatures and marks change the count. Positions
    // are in 1/64 pixel: an advance of 640 becomes 10.
    std::vector<Glyph> glyphs(count);
    for (unsigned i = 0; i < count; ++i)
        glyphs[i] = {infos[i].codepoint, static_cast<int>(infos[i].cluster), positions[i].x_advance / 64.0f,
                     positions[i].x_offset / 64.0f, positions[i].y_offset / 64.0f};
    return glyphs;
}

bool GlyphFace::StaysWithBase(char32_t c) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        // Variation selectors such as U+FE0F count as non-spacing marks, and the zero-width joiner
        // U+200D as a format character.
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
            return true;
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_SYMBOL:
            return c >= 0x1F3FB && c <= 0x1F3FF;  // skin tones, not the ASCII accents
        default:
            return false;
    }
}

bool GlyphFace::StandsAlone(char32_t c) {
    // The script test alone is not enough: skin-tone modifiers belong to the common script and
    // would pass it.
    if (StaysWithBase(c)) return false;
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), c)) {
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
            return true;
        default:
            return false;
    }
}

GlyphFace::Bitmap GlyphFace::Render(uint32_t glyphIndex, int pixelSize) const {
    FT_Face face = _impl->face.get();
    Bitmap bitmap;
    if (_impl->facePixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return bitmap;
        // Recorded only after FreeType accepts the size, so a refused size is tried again next
        // time.
        _impl->facePixelSize = pixelSize;
    }
    // Light hinting, as SDL_ttf draws the code points of the same font.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0)
        return bitmap;
    const FT_Bitmap& rendered = face->glyph->bitmap;
    // The copy below takes one byte per pixel; other layouts give an empty bitmap.
    if (rendered.pixel_mode != FT_PIXEL_MODE_GRAY) return bitmap;
    bitmap.width = static_cast<int>(rendered.width);
    bitmap.height = static_cast<int>(rendered.rows);
    bitmap.left = face->glyph->bitmap_left;
    bitmap.top = face->glyph->bitmap_top;
    bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    for (int row = 0; row < bitmap.height; ++row) {
        // Rows lie `pitch` bytes apart, which can exceed the width: with width 10 and pitch 12,
        // row 2 is read from byte 24 and stored at 20.
        const unsigned char* source = rendered.buffer + static_cast<ptrdiff_t>(row) * rendered.pitch;
        std::copy(source, source + bitmap.width,
                  bitmap.coverage.begin() + static_cast<ptrdiff_t>(row) * bitmap.width);
    }
    return bitmap;
}

}  // namespace plat
