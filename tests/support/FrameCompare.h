// FrameCompare: how far two captured frames of the same size are apart. A pixel counts as far when
// no pixel of the other frame within `reach` pixels of it comes within `tolerance` of its colour,
// so two rasterisers that place an edge half a pixel apart compare as equal with a reach of 1.
#pragma once

#include "engine/render/Texture2D.h"

namespace testing_support {

struct FrameDifference {
    bool sameSize = false;
    double farShare = 0;  // the share of far pixels (in either frame, whichever has more)
};

FrameDifference CompareFrames(const eng::Texture2D& a, const eng::Texture2D& b, int tolerance, int reach);

}  // namespace testing_support
