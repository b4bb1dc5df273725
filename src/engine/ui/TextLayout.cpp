// TextLayout: clusters, line breaking, bidirectional order and glyph placement.
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <string>

#include "engine/core/Bidi.h"

namespace eng {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }

// Characters that are drawn together: one code point, or what one shaped cluster covers.
struct Cluster {
    int first = 0;  // its first character's index in the text
    int count = 1;
    const StyledChar* style = nullptr;  // its first character
    float size = 0;                     // scaled
    float advance = 0;
    // Shaped clusters draw these (visual order, offsets from the cluster's start); the others draw
    // their code point and are kerned with their neighbours.
    bool shaped = false;
    std::vector<ShapedGlyph> glyphs;

    char32_t CodePoint() const { return style->codePoint; }
    int End() const { return first + count; }
};

using Line = std::vector<const Cluster*>;

float Kerning(const TextSettings& s, const Cluster& left, const Cluster& right) {
    if (left.shaped || right.shaped) return 0;
    return s.font->Kerning(left.CodePoint(), right.CodePoint(), right.size);
}

float Advance(const TextSettings& s, const Cluster& c, const Cluster* previous) {
    return c.advance + (previous ? Kerning(s, *previous, c) : 0);
}

// Splits a shaped run into its clusters, in logical order; each keeps its glyphs in visual order.
void AddShapedClusters(const std::vector<StyledChar>& chars, int begin, int end, float size,
                       std::vector<ShapedGlyph> glyphs, std::vector<Cluster>& out) {
    std::vector<int> starts;
    for (const ShapedGlyph& g : glyphs) starts.push_back(std::clamp(g.cluster, 0, end - begin - 1));
    std::ranges::sort(starts);
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Characters before the first cluster (none in practice) join it.
    starts.front() = 0;
    const size_t firstCluster = out.size();
    for (size_t i = 0; i < starts.size(); ++i) {
        const int next = i + 1 < starts.size() ? starts[i + 1] : end - begin;
        Cluster& c = out.emplace_back();
        c.first = begin + starts[i];
        c.count = next - starts[i];
        c.style = &chars[static_cast<size_t>(c.first)];
        c.size = size;
        c.shaped = true;
    }
    for (ShapedGlyph& g : glyphs) {
        const auto at = std::upper_bound(starts.begin(), starts.end(), g.cluster) - starts.begin();
        Cluster& c = out[firstCluster + static_cast<size_t>(std::max<ptrdiff_t>(at - 1, 0))];
        c.advance += g.advance;
        c.glyphs.push_back(g);
    }
}

// The text as clusters in logical order: runs of one level and one size go to the font's shaping;
// what it leaves is one cluster per code point. Line breaks are clusters of their own.
std::vector<Cluster> BuildClusters(const std::vector<StyledChar>& chars, const TextSettings& s,
                                   const BidiText& bidi) {
    std::vector<Cluster> clusters;
    clusters.reserve(chars.size());
    const int length = static_cast<int>(chars.size());
    std::u32string run;
    for (int begin = 0; begin < length;) {
        const float size = chars[static_cast<size_t>(begin)].size * s.sizeScale;
        int end = begin + 1;
        if (chars[static_cast<size_t>(begin)].codePoint != U'\n') {
            while (end < length && chars[static_cast<size_t>(end)].codePoint != U'\n' &&
                   bidi.Level(end) == bidi.Level(begin) &&
                   chars[static_cast<size_t>(end)].size == chars[static_cast<size_t>(begin)].size)
                ++end;
        }
        run.clear();
        for (int i = begin; i < end; ++i) run.push_back(chars[static_cast<size_t>(i)].codePoint);
        std::vector<ShapedGlyph> glyphs = run[0] == U'\n'
                                              ? std::vector<ShapedGlyph>{}
                                              : s.font->Shape(run, bidi.IsRightToLeft(begin), size);
        if (!glyphs.empty()) {
            AddShapedClusters(chars, begin, end, size, std::move(glyphs), clusters);
        } else {
            for (int i = begin; i < end; ++i) {
                Cluster& c = clusters.emplace_back();
                c.first = i;
                c.style = &chars[static_cast<size_t>(i)];
                c.size = size;
                c.advance = s.font->Advance(c.CodePoint(), size);
            }
        }
        begin = end;
    }
    return clusters;
}

float LineWidth(const TextSettings& s, const Line& line) {
    size_t end = line.size();
    while (end > 0 && IsSpace(line[end - 1]->CodePoint())) --end;
    float width = 0;
    for (size_t i = 0; i < end; ++i) width += Advance(s, *line[i], i ? line[i - 1] : nullptr);
    return width;
}

float TrailingSpacesWidth(const TextSettings& s, const Line& line) {
    float width = 0;
    for (size_t i = line.size(); i > 0 && IsSpace(line[i - 1]->CodePoint()); --i)
        width += Advance(s, *line[i - 1], i > 1 ? line[i - 2] : nullptr);
    return width;
}

float LineHeight(const TextSettings& s, const Line& line, float fallbackSize) {
    float size = fallbackSize;
    if (!line.empty()) {
        size = 0;
        for (const Cluster* c : line) size = std::max(size, c->style->size);
    }
    return s.font->LineHeight(size * s.sizeScale) * s.lineSpacing;
}

std::vector<Line> BreakLines(const std::vector<Cluster>& clusters, const TextSettings& s, float maxWidth) {
    std::vector<Line> lines(1);
    float width = 0;
    int lastSpace = -1;
    for (const Cluster& c : clusters) {
        Line& line = lines.back();
        if (c.CodePoint() == U'\n') {
            lines.emplace_back();
            width = 0;
            lastSpace = -1;
            continue;
        }
        float advance = Advance(s, c, line.empty() ? nullptr : line.back());
        if (s.wrap && !line.empty() && !IsSpace(c.CodePoint()) && width + advance > maxWidth + 1e-3f) {
            Line tail;
            if (lastSpace >= 0) tail.assign(line.begin() + lastSpace + 1, line.end());
            line.resize(lastSpace >= 0 ? lastSpace + 1 : line.size());
            lines.push_back(std::move(tail));
            width = LineWidth(s, lines.back());
            lastSpace = -1;
            advance = Advance(s, c, lines.back().empty() ? nullptr : lines.back().back());
        }
        lines.back().push_back(&c);
        width += advance;
        if (IsSpace(c.CodePoint())) lastSpace = static_cast<int>(lines.back().size()) - 1;
    }
    return lines;
}

// The line's clusters from left to right, each with whether it runs right to left.
std::vector<std::pair<const Cluster*, bool>> VisualClusters(const Line& line, const BidiText& bidi) {
    std::vector<std::pair<const Cluster*, bool>> visual;
    visual.reserve(line.size());
    if (bidi.AllLeftToRight()) {
        for (const Cluster* c : line) visual.emplace_back(c, false);
        return visual;
    }
    const int begin = line.front()->first;
    const BidiText::Line order = bidi.LineAt(begin, line.back()->End());
    std::vector<const Cluster*> clusterOf(order.levels.size());
    for (const Cluster* c : line) std::fill_n(clusterOf.begin() + (c->first - begin), c->count, c);
    for (int index : order.visualOrder) {
        const Cluster* c = clusterOf[static_cast<size_t>(index - begin)];
        if (visual.empty() || visual.back().first != c)
            visual.emplace_back(c, (order.levels[static_cast<size_t>(c->first - begin)] & 1) != 0);
    }
    return visual;
}

void PlaceGlyphs(const TextSettings& s, const Cluster& c, const Rect& box, TextLayoutResult& out) {
    if (IsSpace(c.CodePoint())) return;
    // A glyph's box is as tall as its own size's line, standing on the line's bottom: in a line
    // that mixes sizes, the small glyphs keep their size instead of filling the line.
    const float height = std::min(s.font->LineHeight(c.size) * s.lineSpacing, box.height);
    StyledChar style = *c.style;
    style.size = c.size;
    if (!c.shaped) {
        out.glyphs.push_back({style, Rect(box.x, box.y, box.width, height), c.CodePoint()});
        return;
    }
    float pen = box.x;
    for (const ShapedGlyph& g : c.glyphs) {
        out.glyphs.push_back({style, Rect(pen + g.xOffset, box.y + g.yOffset, g.advance, height), g.glyph});
        pen += g.advance;
    }
}

void PlaceLine(const TextSettings& s, const Line& line, const BidiText& bidi, float left, float top,
               float height, TextLayoutResult& out) {
    if (line.empty()) return;
    const int begin = line.front()->first;
    std::vector<CharacterBox> boxes(static_cast<size_t>(line.back()->End() - begin));
    // Spaces ending a right-to-left paragraph's line stand at its left, outside the aligned text.
    float x = bidi.ParagraphIsRightToLeft(begin) ? left - TrailingSpacesWidth(s, line) : left;
    const Cluster* previous = nullptr;
    for (const auto& [c, rightToLeft] : VisualClusters(line, bidi)) {
        // Kerning moves the character itself (a "Te" pair closes up); its box keeps its advance.
        if (previous && previous->End() == c->first) x += Kerning(s, *previous, *c);
        const Rect box(x, top - height, c->advance, height);
        const float share = c->advance / static_cast<float>(c->count);
        for (int i = 0; i < c->count; ++i) {
            const float from = rightToLeft ? box.XMax() - share * static_cast<float>(i + 1)
                                           : box.x + share * static_cast<float>(i);
            boxes[static_cast<size_t>(c->first - begin + i)] = {
                c->count == 1 ? box : Rect(from, box.y, share, height), rightToLeft};
        }
        PlaceGlyphs(s, *c, box, out);
        x += c->advance;
        previous = c;
    }
    out.characterBoxes.insert(out.characterBoxes.end(), boxes.begin(), boxes.end());
}

}  // namespace

TextLayoutResult LayoutText(const std::vector<StyledChar>& chars, const TextSettings& settings,
                            const Rect& area) {
    TextLayoutResult result;
    if (!settings.font) return result;
    float fallbackSize = chars.empty() ? 14 : chars.front().size;
    std::u32string codePoints;
    codePoints.reserve(chars.size());
    for (const StyledChar& c : chars) codePoints.push_back(c.codePoint);
    const BidiText bidi(codePoints);
    const std::vector<Cluster> clusters = BuildClusters(chars, settings, bidi);
    std::vector<Line> lines = BreakLines(clusters, settings, area.width);
    std::vector<float> heights;
    for (const Line& line : lines) heights.push_back(LineHeight(settings, line, fallbackSize));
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

    float top = area.YMax() - (area.height - shownHeight) * FractionFromTop(settings.alignment);
    for (size_t i = 0; i < shown; ++i) {
        float width = LineWidth(settings, lines[i]);
        result.width = std::max(result.width, width);
        float left = area.XMin() + (area.width - width) * HorizontalFraction(settings.alignment);
        PlaceLine(settings, lines[i], bidi, left, top, heights[i], result);
        top -= heights[i];
    }
    result.lineCount = static_cast<int>(shown);
    return result;
}

}  // namespace eng
