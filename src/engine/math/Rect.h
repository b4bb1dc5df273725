// Rect: an axis-aligned rectangle (x, y = its minimum corner; y grows upwards), in UI or screen units.
#pragma once

#include "engine/math/Vector2.h"

namespace eng {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }

    // Moving one edge keeps the opposite edge in place.
    void SetXMin(float value);
    void SetYMin(float value);
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }
    // Moves the rectangle so its centre is at `value`, keeping its size.
    void SetCenter(Vector2 value);

    // Inside when min <= point < max on both axes (the minimum edges belong to the rectangle,
    // the maximum edges to the next one). A negative size makes the rectangle contain nothing.
    bool Contains(Vector2 point) const;
    // True when the interiors intersect; touching edges do not overlap.
    bool Overlaps(const Rect& other) const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect Rect::zero{0, 0, 0, 0};

}  // namespace eng
