// MaskPreset: the sides a mask rule wants covered for a URL, or that it wants no masking, or no opinion.
#pragma once

struct MaskPreset {
    bool hasValue = false;
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;

    // The rule asks for no masking at all (an embedded player).
    static MaskPreset None() { return {true, false, false, false, false}; }
    // The rule has no opinion.
    static MaskPreset Unset() { return {}; }
    static MaskPreset Sides(bool top, bool bottom, bool left, bool right) {
        return {true, top, bottom, left, right};
    }

    bool operator==(const MaskPreset&) const = default;
};
