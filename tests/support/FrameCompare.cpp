// FrameCompare: nearest-match colour distances within a small neighbourhood.
#include "support/FrameCompare.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {
namespace {

// Measures how far two frames differ while forgiving small shifts of edges. Two colours are as far
// apart as their most different channel, alpha included. FarShare looks for a close colour around
// each pixel, and CompareFrames runs it both ways.
int Distance(const eng::Rgba8& p, const eng::Rgba8& q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
}

// The share of pixels of `from` without a close colour near them in `to`.
double FarShare(const eng::Texture2D& from, const eng::Texture2D& to, int tolerance, int reach) {
    int w = from.Width(), h = from.Height();
    size_t far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            eng::Rgba8 p = from.GetPixel(x, y);
            bool matched = false;
            for (int dy = -reach; dy <= reach && !matched; ++dy)
                for (int dx = -reach; dx <= reach && !matched; ++dx) {
                    int qx = x + dx, qy = y + dy;
                    // The bounds come first, so GetPixel is not asked for a pixel outside the
                    // frame.
                    matched = qx >= 0 && qy >= 0 && qx < w && qy < h &&
                              Distance(p, to.GetPixel(qx, qy)) <= tolerance;
                }
            if (!matched) ++far;
        }
    // An empty frame gives 0 / 1 instead of dividing by zero.
    return static_cast<double>(far) / static_cast<double>(std::max(w * h, 1));
}

}  // namespace

FrameDifference CompareFrames(const eng::Texture2D& a, const eng::Texture2D& b, int tolerance, int reach) {
    FrameDifference difference;
    difference.sameSize = a.Width() == b.Width() && a.Height() == b.Height();
    // farShare stays 0 here, so callers must check sameSize too.
    if (!difference.sameSize) return difference;
    // One direction can miss a detail: a lone dot in `a` is far from `b`, yet the plain pixels of
    // `b` still find a match beside it.
    difference.farShare = std::max(FarShare(a, b, tolerance, reach), FarShare(b, a, tolerance, reach));
    return difference;
}

}  // namespace testing_support
