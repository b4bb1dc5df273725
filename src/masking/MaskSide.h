// MaskSide: the four edges of the web view that a mask panel can cover, always taken in the order
// Top, Bottom, Left, Right, and a set of on/off values for them.
#pragma once

#include <array>
#include <cstddef>

enum class MaskSide { Top, Bottom, Left, Right };

inline constexpr std::array<MaskSide, 4> ALL_MASK_SIDES = {MaskSide::Top, MaskSide::Bottom, MaskSide::Left,
                                                           MaskSide::Right};

// One value per side, indexed by MaskSideIndex.
using MaskSides = std::array<bool, 4>;

inline constexpr std::size_t MaskSideIndex(MaskSide side) { return static_cast<std::size_t>(side); }

// "Top", "Bottom", "Left" or "Right": the side's part of its preference key and of log lines.
inline constexpr const char* MaskSideName(MaskSide side) {
    constexpr std::array<const char*, 4> names = {"Top", "Bottom", "Left", "Right"};
    return names[MaskSideIndex(side)];
}

inline constexpr bool AnySideOn(const MaskSides& sides) {
    return sides[0] || sides[1] || sides[2] || sides[3];
}
