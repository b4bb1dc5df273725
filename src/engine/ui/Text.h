// Text: a plain label — UTF-8 text drawn with a Font at a size, colour and alignment, wrapping or
// overflowing horizontally, truncating or overflowing vertically, optionally shrinking to fit.
// Its mesh is one quad per visible glyph, with the code point of each quad for the renderer's atlas.
// As a layout element it prefers the width of its longest line and the height of its wrapped text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/CaretMap.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextLayout.h"

namespace eng {

class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    const std::string& GetText() const { return _text; }
    void SetText(std::string value);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float value);
    // Null until set: the default font.
    std::shared_ptr<const Font> GetFont() const { return _font ? _font : Font::Default(); }
    void SetFont(std::shared_ptr<const Font> value);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor value);
    HorizontalWrapMode HorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode VerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode value);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float value);
    // Best fit: the largest whole size from max down to min at which the text fits its rectangle.
    void SetBestFit(bool enabled, float minSize = 10, float maxSize = 40);
    bool ResizeTextForBestFit() const { return _bestFit; }

    // Lays the text out in its current rectangle.
    TextLayoutResult Layout() const;
    // Where a caret can stand on the first line, in the label's local space.
    CaretMap FirstLineCaretMap() const;
    int LineCount() const { return Layout().lineCount; }
    // The size used after best fit.
    float FittedFontSize() const;
    // Where its glyphs may be drawn, in world space: its rectangle with half a line of room each way for
    // accents and descenders, in the directions it neither overflows nor wraps past; the rest is clipped.
    Rect DrawArea() const;

    float GetMinSize(Axis) const override { return 0; }
    float GetPreferredSize(Axis axis) const override;
    float GetFlexibleSize(Axis) const override { return -1; }

protected:
    // The characters with their style; a rich label parses its tags here.
    virtual std::vector<StyledChar> StyledCharacters() const;
    void OnPopulateMesh(MeshBuilder& builder) override;
    void Changed();

private:
    TextSettings Settings(float sizeScale) const;
    float BestFitScale(const std::vector<StyledChar>& chars, const Rect& area) const;

    std::string _text;
    float _fontSize = 14;
    std::shared_ptr<const Font> _font;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    float _lineSpacing = 1;
    bool _bestFit = false;
    float _bestFitMin = 10;
    float _bestFitMax = 40;
};

}  // namespace eng
