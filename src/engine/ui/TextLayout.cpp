// TextLayout: line breaking and glyph placement.
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace eng {
namespace {

using Line = std::vector<const StyledChar*>;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }

float Advance(const TextSettings& s, const StyledChar& c, const StyledChar* previous) {
    float size = c.size * s.sizeScale;
    float kerning = previous ? s.font->Kerning(previous->codePoint, c.codePoint, size) : 0;
    return s.font->Advance(c.codePoint, size) + kerning;
}

float LineWidth(const TextSettings& s, const Line& line) {
    // Trailing spaces do not count, so a centred or right-aligned line is aligned by its visible
    // text.
    size_t end = line.size();
    while (end > 0 && IsSpace(line[end - 1]->codePoint)) --end;
    float width = 0;
    for (size_t i = 0; i < end; ++i) width += Advance(s, *line[i], i ? line[i - 1] : nullptr);
    return width;
}

float LineHeight(const TextSettings& s, const Line& line, float fallbackSize) {
    float size = fallbackSize;
    if (!line.empty()) {
        // Restarts from 0 so that a line of small characters is not held up to the fallback size,
        // which serves empty lines only.
        size = 0;
        for (const StyledChar* c : line) size = std::max(size, c->size);
    }
    return s.font->LineHeight(size * s.sizeScale) * s.lineSpacing;
}

// Fills lines greedily, one character at a time. The lines hold pointers into chars, so that
// vector must stay unchanged while they are in use. There is at least one line, and a line break
// belongs to none: empty text gives one empty line, and "a" followed by a break gives two, the
// second empty.
std::vector<Line> BreakLines(const std::vector<StyledChar>& chars, const TextSettings& s, float maxWidth) {
    std::vector<Line> lines(1);
    float width = 0;
    int lastSpace = -1;
    for (const StyledChar& c : chars) {
        Line& line = lines.back();
        if (c.codePoint == U'\n') {
            lines.emplace_back();
            width = 0;
            lastSpace = -1;
            continue;
        }
        float advance = Advance(s, c, line.empty() ? nullptr : line.back());
        // A space does not trigger a wrap but hangs past the edge, and an empty line takes a
        // character however narrow the area is. The small margin absorbs float rounding.
        if (s.wrap && !line.empty() && !IsSpace(c.codePoint) && width + advance > maxWidth + 1e-3f) {
            Line tail;
            // What follows the last space moves down with the new character: if "go home"
            // overflows at "m", "go " stays and "ho" starts the next line. With no space to break
            // at, the tail is empty and the word splits right here.
            if (lastSpace >= 0) tail.assign(line.begin() + lastSpace + 1, line.end());
            line.resize(lastSpace >= 0 ? lastSpace + 1 : line.size());
            // This may reallocate lines and leave the reference taken above dangling, so the code
            // below goes through lines.back().
            lines.push_back(std::move(tail));
            width = LineWidth(s, lines.back());
            lastSpace = -1;
            // The preceding character may have changed, and with it the kerning.
            advance = Advance(s, c, lines.back().empty() ? nullptr : lines.back().back());
        }
        lines.back().push_back(&c);
        width += advance;
        if (IsSpace(c.codePoint)) lastSpace = static_cast<int>(lines.back().size()) - 1;
    }
    return lines;
}

void PlaceLine(const TextSettings& s, const Line& line, float left, float top, float height,
               TextLayoutResult& out) {
    float x = left;
    for (size_t i = 0; i < line.size(); ++i) {
        // Kerning moves the character itself (a "Te" pair closes up); its box keeps its advance.
        const float size = line[i]->size * s.sizeScale;
        if (i) x += s.font->Kerning(line[i - 1]->codePoint, line[i]->codePoint, size);
        const float advance = s.font->Advance(line[i]->codePoint, size);
        Rect box(x, top - height, advance, height);
        out.characterBoxes.push_back(box);
        if (!IsSpace(line[i]->codePoint)) {
            // A glyph's box is as tall as its own size's line, standing on the line's bottom: in a
            // line that mixes sizes, the small glyphs keep their size instead of filling the line.
            const float ownHeight = s.font->LineHeight(size) * s.lineSpacing;
            PlacedGlyph glyph{*line[i], Rect(x, top - height, advance, std::min(ownHeight, height))};
            // The placed copy carries the scaled size; the source character stays unscaled.
            glyph.style.size *= s.sizeScale;
            out.glyphs.push_back(glyph);
        }
        x += advance;
    }
}

}  // namespace

TextLayoutResult LayoutText(const std::vector<StyledChar>& chars, const TextSettings& settings,
                            const Rect& area) {
    TextLayoutResult result;
    if (!settings.font) return result;
    float fallbackSize = chars.empty() ? 14 : chars.front().size;
    std::vector<Line> lines = BreakLines(chars, settings, area.width);
    std::vector<float> heights;
    for (const Line& line : lines) heights.push_back(LineHeight(settings, line, fallbackSize));
    // Summed before truncation, so callers can compare the full text height with the rectangle.
    for (float h : heights) result.height += h;

    size_t shown = lines.size();
    if (settings.truncate) {
        float used = 0;
        shown = 0;
        // The first line always shows, overflowing a rectangle too low for it (a mask clips it):
        // a label that drops its only line looks like an empty one.
        while (shown < lines.size() && (shown == 0 || used + heights[shown] <= area.height + 1e-3f))
            used += heights[shown++];
    }
    float shownHeight = 0;
    for (size_t i = 0; i < shown; ++i) shownHeight += heights[i];

    // Only the shown lines are aligned: 40 used of 50 puts the top 0, 5 or 10 below the edge for
    // upper, middle and lower. A block taller than the area makes the difference negative, so
    // middle alignment overflows equally at both ends.
    float top = area.YMax() - (area.height - shownHeight) * FractionFromTop(settings.alignment);
    for (size_t i = 0; i < shown; ++i) {
        float width = LineWidth(settings, lines[i]);
        result.width = std::max(result.width, width);
        float left = area.XMin() + (area.width - width) * HorizontalFraction(settings.alignment);
        PlaceLine(settings, lines[i], left, top, heights[i], result);
        top -= heights[i];
    }
    result.lineCount = static_cast<int>(shown);
    return result;
}

}  // namespace eng
