// TextAnchor: the nine alignments (text inside its rectangle, children inside a layout group).
#pragma once

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0 = left, 0.5 = centre, 1 = right.
inline float HorizontalFraction(TextAnchor anchor) { return static_cast<int>(anchor) % 3 * 0.5f; }
// 0 = top, 0.5 = middle, 1 = bottom.
inline float FractionFromTop(TextAnchor anchor) { return static_cast<int>(anchor) / 3 * 0.5f; }

}  // namespace eng
