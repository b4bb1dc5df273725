// TextLayout: measures and places styled code points in a rectangle with a Font — line breaks at
// '\n', word wrapping (long words break anywhere), truncation of the lines after the first that do
// not fit, alignment.
// Each glyph gets the box of its advance times the line height of its own size, standing on the bottom
// of its line; spaces get no box.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Font.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

struct StyledChar {
    char32_t codePoint = 0;
    float size = 14;
    bool hasColor = false;  // a rich-text colour replaces the graphic's colour
    Color color;
    bool bold = false;
    bool italic = false;
};

struct TextSettings {
    const Font* font = nullptr;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool truncate = true;
    float lineSpacing = 1;
    float sizeScale = 1;  // best fit scales every character's size by this
};

struct PlacedGlyph {
    StyledChar style;
    Rect box;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    // The advance box of every character on the lines shown, spaces included, in order (line
    // breaks have none): where a caret or a selection goes.
    std::vector<Rect> characterBoxes;
    int lineCount = 0;  // lines shown
    float width = 0;    // widest line shown
    float height = 0;   // all lines, truncated or not
};

TextLayoutResult LayoutText(const std::vector<StyledChar>& chars, const TextSettings& settings,
                            const Rect& area);

}  // namespace eng
