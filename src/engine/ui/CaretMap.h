// CaretMap: where a caret stands on one laid-out line whose characters may run in both directions —
// the x of every logical caret position, the position a point lands on, and the spans a selection
// covers. A position stands at the leading edge of the character after it (the left edge of a
// left-to-right character, the right edge of a right-to-left one); the end of the line at the trailing
// edge of the last character.
#pragma once

#include <utility>
#include <vector>

#include "engine/ui/TextLayout.h"

namespace eng {

class CaretMap {
public:
    // `boxes`: the line's characters in logical order; `emptyX`: where the caret of an empty line stands.
    CaretMap(std::vector<CharacterBox> boxes, float emptyX, float bottom, float top);

    // Positions run from 0 (before the first character) to CharacterCount().
    int CharacterCount() const { return static_cast<int>(_boxes.size()); }
    float XOf(int position) const;
    // The position a point at `x` lands on: before the character under it when on its leading half,
    // after it on its trailing half; the nearest character's when beside the line.
    int PositionAt(float x) const;
    // The x ranges the characters between two positions cover, left to right, touching ones merged.
    std::vector<std::pair<float, float>> SelectionSpans(int from, int to) const;
    // The line's horizontal extent.
    float Left() const;
    float Right() const;
    float Bottom() const { return _bottom; }
    float Top() const { return _top; }
    // Moves the whole map sideways and up.
    void Offset(float x, float y);

private:
    std::vector<CharacterBox> _boxes;
    float _emptyX;
    float _bottom;
    float _top;
};

}  // namespace eng
