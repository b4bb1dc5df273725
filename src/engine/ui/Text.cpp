// Text: settings, layout, preferred sizes and the glyph mesh.
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Lays out a string as glyphs and answers size, caret and clipping questions about it. Setters
// store a value and mark the mesh dirty through Changed. No layout is cached: each query starts
// again from StyledCharacters, and Layout picks a scale with BestFitScale, passes it through
// Settings and calls LayoutText on the current rectangle. Results therefore follow the rectangle's
// size at the time of the call.
void Text::SetText(std::string value) {
    if (value == _text) return;
    _text = std::move(value);
    Changed();
}

void Text::SetFontSize(float value) {
    _fontSize = value;
    Changed();
}

void Text::SetFont(std::shared_ptr<const Font> value) {
    _font = std::move(value);
    Changed();
}

void Text::SetAlignment(TextAnchor value) {
    _alignment = value;
    Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode value) {
    _horizontalOverflow = value;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode value) {
    _verticalOverflow = value;
    Changed();
}

void Text::SetLineSpacing(float value) {
    _lineSpacing = value;
    Changed();
}

void Text::SetBestFit(bool enabled, float minSize, float maxSize) {
    _bestFit = enabled;
    _bestFitMin = minSize;
    // Keeps the range from being inverted: a minimum of 20 with a maximum of 15 becomes 20 to 20.
    _bestFitMax = std::max(minSize, maxSize);
    Changed();
}

void Text::Changed() { SetVerticesDirty(); }

std::vector<StyledChar> Text::StyledCharacters() const {
    std::vector<StyledChar> chars;
    for (char32_t codePoint : text::ToCodePoints(_text)) {
        StyledChar c;
        c.codePoint = codePoint;
        c.size = _fontSize;
        chars.push_back(c);
    }
    return chars;
}

TextSettings Text::Settings(float sizeScale) const {
    TextSettings s;
    // A raw pointer: the settings don't keep the font alive.
    s.font = GetFont().get();
    s.alignment = _alignment;
    s.wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = _verticalOverflow == VerticalWrapMode::Truncate;
    s.lineSpacing = _lineSpacing;
    s.sizeScale = sizeScale;
    return s;
}

// Binary search over whole sizes, relying on smaller text fitting wherever larger text does. With
// font size 20, range 10 to 40 and 18 the largest that fits, it tries 25, 17, 21, 19 and 18 and
// returns 18 / 20 = 0.9. If nothing fits, the minimum, rounded up, is used.
float Text::BestFitScale(const std::vector<StyledChar>& chars, const Rect& area) const {
    if (!_bestFit || _fontSize <= 0) return 1;
    auto fits = [&](int size) {
        TextSettings s = Settings(size / _fontSize);
        // Truncation would drop the lines that don't fit and hide the overflow this test looks
        // for.
        s.truncate = false;
        TextLayoutResult r = LayoutText(chars, s, area);
        // Width matters only without wrapping; the small tolerance absorbs rounding errors.
        return r.height <= area.height + 1e-3f && (s.wrap || r.width <= area.width + 1e-3f);
    };
    int low = static_cast<int>(std::ceil(_bestFitMin));
    int high = static_cast<int>(std::floor(_bestFitMax));
    int best = low;
    while (low <= high) {
        int mid = (low + high) / 2;
        if (fits(mid)) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return best / _fontSize;
}

TextLayoutResult Text::Layout() const {
    const RectTransform* rect = GetRectTransform();
    Rect area = rect ? rect->GetRect() : Rect{};
    auto chars = StyledCharacters();
    return LayoutText(chars, Settings(BestFitScale(chars, area)), area);
}

CaretMap Text::FirstLineCaretMap() const {
    const RectTransform* rect = GetRectTransform();
    const Rect area = rect ? rect->GetRect() : Rect{};
    TextLayoutResult layout = Layout();
    const float emptyX = area.XMin() + area.width * HorizontalFraction(_alignment);
    if (layout.characterBoxes.empty()) {
        // An empty line where the alignment puts one.
        const float height = GetFont()->LineHeight(FittedFontSize()) * _lineSpacing;
        const float top = area.YMax() - (area.height - height) * FractionFromTop(_alignment);
        return CaretMap({}, emptyX, top - height, top);
    }
    // A copy, because the boxes are moved away in the same call that still reads its edges.
    const Rect first = layout.characterBoxes.front().box;
    // Boxes on one line are recognised by an exactly equal top edge; everything from the first
    // different one on is cut off.
    auto onFirstLine = [&](const CharacterBox& c) { return c.box.YMax() == first.YMax(); };
    auto end = std::ranges::find_if_not(layout.characterBoxes, onFirstLine);
    layout.characterBoxes.erase(end, layout.characterBoxes.end());
    return CaretMap(std::move(layout.characterBoxes), emptyX, first.YMin(), first.YMax());
}

float Text::FittedFontSize() const {
    const RectTransform* rect = GetRectTransform();
    return _fontSize * BestFitScale(StyledCharacters(), rect ? rect->GetRect() : Rect{});
}

// Measures at the set font size, ignoring best fit and truncation. The width is that of unwrapped
// text; the height depends on the rectangle's current width, so the width has to be settled first.
float Text::GetPreferredSize(Axis axis) const {
    auto chars = StyledCharacters();
    TextSettings s = Settings(1);
    s.truncate = false;
    if (axis == Axis::Horizontal) {
        s.wrap = false;
        return LayoutText(chars, s, {}).width;
    }
    const RectTransform* rect = GetRectTransform();
    return LayoutText(chars, s, rect ? rect->GetRect() : Rect{}).height;
}

Rect Text::DrawArea() const {
    constexpr float UNBOUNDED = 1e7f;
    const RectTransform* rect = GetRectTransform();
    if (!rect) return Rect::MinMaxRect(-UNBOUNDED, -UNBOUNDED, UNBOUNDED, UNBOUNDED);
    const Rect world = rect->WorldRect();
    // World units per local unit: a rectangle 100 wide that spans 200 in the world gives 2, so
    // size 14 gets 14 units of room. Zero width falls back to 1 to avoid dividing by zero.
    const float scale = rect->GetRect().width > 0 ? world.width / rect->GetRect().width : 1;
    const float room = FittedFontSize() * scale / 2;
    const bool clipsX = _horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool clipsY = _verticalOverflow == VerticalWrapMode::Truncate;
    return Rect::MinMaxRect(clipsX ? world.XMin() - room : -UNBOUNDED, clipsY ? world.YMin() - room : -UNBOUNDED,
                            clipsX ? world.XMax() + room : UNBOUNDED, clipsY ? world.YMax() + room : UNBOUNDED);
}

void Text::OnPopulateMesh(MeshBuilder& builder) {
    Color base = GetColor();
    for (const PlacedGlyph& glyph : Layout().glyphs) {
        // A glyph's own colour still fades with the label: alpha 0.5 on a label at 0.5 draws at
        // 0.25.
        Color c = glyph.style.hasColor ? glyph.style.color.WithAlpha(glyph.style.color.a * base.a) : base;
        builder.AddGlyphQuad(glyph.box, Color32(c), glyph.glyph);
    }
}

}  // namespace eng
