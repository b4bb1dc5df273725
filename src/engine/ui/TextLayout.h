// TextLayout: measures and places styled code points in a rectangle with a Font — line breaks at
// '\n', word wrapping (long words break anywhere between clusters), truncation of the lines after
// the first that do not fit, alignment. Each paragraph's characters are put in display order by the
// bidirectional algorithm, and the runs the font shapes (joined scripts, marks, fallback fonts) are
// laid out as the font's glyphs, cluster by cluster.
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
    StyledChar style;  // of the first character of the glyph's cluster
    Rect box;
    char32_t glyph = 0;  // what the font draws: the code point, or the glyph its shaping named
};

struct CharacterBox {
    Rect box;
    bool rightToLeft = false;  // the character runs right to left: it starts at the box's right edge
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    // The advance box of every character on the lines shown, spaces included, in logical order (line
    // breaks have none): where a caret or a selection goes. The characters of one cluster (a ligature,
    // a letter with its marks) share its box in equal parts.
    std::vector<CharacterBox> characterBoxes;
    int lineCount = 0;  // lines shown
    float width = 0;    // widest line shown
    float height = 0;   // all lines, truncated or not
};

TextLayoutResult LayoutText(const std::vector<StyledChar>& chars, const TextSettings& settings,
                            const Rect& area);

}  // namespace eng
