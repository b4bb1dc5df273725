// CaretMap: logical caret positions to x and back over a line of mixed directions.
#include "engine/ui/CaretMap.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Converts between logical caret positions and x on one line, using boxes kept in logical order
// that may lie in a different order on screen. XOf and PositionAt go opposite ways through the
// same edge rule, while SelectionSpans turns a logical range into ranges of x. Offset moves the
// boxes, the empty-line x and the vertical limits together so later answers agree.
float LeadingEdge(const CharacterBox& c) { return c.rightToLeft ? c.box.XMax() : c.box.XMin(); }
float TrailingEdge(const CharacterBox& c) { return c.rightToLeft ? c.box.XMin() : c.box.XMax(); }

}  // namespace

CaretMap::CaretMap(std::vector<CharacterBox> boxes, float emptyX, float bottom, float top)
    : _boxes(std::move(boxes)), _emptyX(emptyX), _bottom(bottom), _top(top) {}

float CaretMap::XOf(int position) const {
    if (_boxes.empty()) return _emptyX;
    position = std::clamp(position, 0, CharacterCount());
    if (position == CharacterCount()) return TrailingEdge(_boxes.back());
    return LeadingEdge(_boxes[static_cast<size_t>(position)]);
}

int CaretMap::PositionAt(float x) const {
    if (_boxes.empty()) return 0;
    auto distance = [x](const CharacterBox& c) {
        return x < c.box.XMin() ? c.box.XMin() - x : std::max(0.0f, x - c.box.XMax());
    };
    // The distance is 0 inside a box, and on a tie min_element keeps the earlier logical
    // character.
    const auto nearest = std::min_element(_boxes.begin(), _boxes.end(), [&](const auto& a, const auto& b) {
        return distance(a) < distance(b);
    });
    const bool rightHalf = x >= nearest->box.Center().x;
    const int index = static_cast<int>(nearest - _boxes.begin());
    // For character 3 with its box from 10 to 20, x = 16 gives position 4 when it reads left to
    // right, but 3 when right to left.
    return rightHalf != nearest->rightToLeft ? index + 1 : index;
}

std::vector<std::pair<float, float>> CaretMap::SelectionSpans(int from, int to) const {
    const int begin = std::clamp(std::min(from, to), 0, CharacterCount());
    const int end = std::clamp(std::max(from, to), 0, CharacterCount());
    std::vector<std::pair<float, float>> spans;
    for (int i = begin; i < end; ++i)
        spans.emplace_back(_boxes[static_cast<size_t>(i)].box.XMin(),
                           _boxes[static_cast<size_t>(i)].box.XMax());
    std::ranges::sort(spans);
    std::vector<std::pair<float, float>> merged;
    for (const auto& span : spans) {
        // Sorting by left edge means a span need be compared with the last merged one alone. The
        // tolerance joins neighbours parted by rounding, and the max below keeps a span that
        // encloses the next from shrinking.
        if (!merged.empty() && span.first <= merged.back().second + 1e-3f)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

float CaretMap::Left() const {
    float left = _emptyX;
    for (size_t i = 0; i < _boxes.size(); ++i)
        left = i ? std::min(left, _boxes[i].box.XMin()) : _boxes[i].box.XMin();
    return left;
}

float CaretMap::Right() const {
    float right = _emptyX;
    for (size_t i = 0; i < _boxes.size(); ++i)
        right = i ? std::max(right, _boxes[i].box.XMax()) : _boxes[i].box.XMax();
    return right;
}

void CaretMap::Offset(float x, float y) {
    _emptyX += x;
    _bottom += y;
    _top += y;
    for (CharacterBox& c : _boxes) c.box = Rect(c.box.x + x, c.box.y + y, c.box.width, c.box.height);
}

}  // namespace eng
