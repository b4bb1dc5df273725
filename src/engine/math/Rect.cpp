// Rect: edge setters and point/rectangle tests.
#include "engine/math/Rect.h"

namespace eng {

// Moves edges and tests overlap on a rectangle stored as minimum corner plus size, so moving a
// minimum edge rewrites both.
void Rect::SetXMin(float value) {
    // Taken before x changes, as XMax() depends on x: x 2, width 3, value 4 gives width 1.
    float right = XMax();
    x = value;
    width = right - value;
}

void Rect::SetYMin(float value) {
    float top = YMax();
    y = value;
    height = top - value;
}

void Rect::SetCenter(Vector2 value) {
    x = value.x - width / 2;
    y = value.y - height / 2;
}

bool Rect::Contains(Vector2 point) const {
    return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
}

bool Rect::Overlaps(const Rect& other) const {
    return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() && other.YMin() < YMax();
}

}  // namespace eng
