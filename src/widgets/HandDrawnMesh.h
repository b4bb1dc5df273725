// HandDrawnMesh: the geometry shared by the hand-drawn widgets — seeding, jitter, quadratic curves,
// device-pixel snapping, mitred stroke joints and the two-vertices-per-point stroke strip.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/MeshBuilder.h"
#include "widgets/WidgetRandom.h"

namespace eng {
class Graphic;
}

// Rounds points to whole device pixels of the root canvas, or leaves them alone when off.
struct PixelSnapper {
    bool enabled = false;
    float scale = 1;  // device pixels per canvas unit

    eng::Vector2 Snap(eng::Vector2 point) const;
    // Snapping for `graphic`: the scale factor of the root canvas above it (1 without one, or when
    // it is not above 0).
    static PixelSnapper For(const eng::Graphic& graphic, bool enabled);
};

class HandDrawnMesh {
public:
    // Squared lengths at or below this count as no direction at all.
    static constexpr float DIRECTION_EPSILON_SQR = 0.000001f;

    // The seed of a mesh build: `seed` when fixed, else a fresh random one.
    static int BuildSeed(bool useFixedSeed, int seed);
    // Two draws u1, u2 in [0, 1), in that order: (m.x (2 u1 - 1), m.y (2 u2 - 1)).
    static eng::Vector2 Rand2D(WidgetRandom& rng, eng::Vector2 maxShift);
    // (1 - t)² a + 2 (1 - t) t h + t² b.
    static eng::Vector2 QuadBezier(eng::Vector2 a, eng::Vector2 h, eng::Vector2 b, float t);
    // `segments` + 1 points of the curve from a to b through the control point h.
    static std::vector<eng::Vector2> SampleQuadBezier(eng::Vector2 a, eng::Vector2 h, eng::Vector2 b,
                                                      int segments);
    // (-dy, dx).
    static eng::Vector2 LeftNormal(eng::Vector2 direction) { return {-direction.y, direction.x}; }

    // The offset from a stroke's centre line to its left edge at a joint whose segments run along
    // `incoming` and `outgoing` (either may be zero at an end): along the averaged left normal,
    // lengthened to keep the width across the turn, but never beyond half × miterLimit.
    static eng::Vector2 JointOffset(eng::Vector2 incoming, eng::Vector2 outgoing, float half,
                                    float miterLimit);

    // For each point its snapped centre plus and minus its offset; then two triangles per quad between
    // consecutive points — and from the last point back to the first when `closed`. Indices count from
    // the builder's vertex count before the call.
    static void AddStrokeStrip(eng::MeshBuilder& builder, const std::vector<eng::Vector2>& points,
                               const std::vector<eng::Vector2>& offsets, eng::Color32 color,
                               const PixelSnapper& snapper, bool closed);

    // An open stroke of half width `half` through `points`, mitred at its joints (cut at half × miterLimit).
    static void AddPolyline(eng::MeshBuilder& builder, const std::vector<eng::Vector2>& points, float half,
                            float miterLimit, eng::Color32 color, const PixelSnapper& snapper);
    // A filled circle as a triangle fan of `segments` (at least 8) outer points.
    static void AddDisc(eng::MeshBuilder& builder, eng::Vector2 centre, float radius, eng::Color32 color,
                        int segments = 24);
    // A soft pen line: an unsnapped polyline with a round dot at each end.
    static void AddOpenLine(eng::MeshBuilder& builder, const std::vector<eng::Vector2>& points, float half,
                            eng::Color32 color);

private:
    // Normalised when longer than the direction epsilon, else unchanged.
    static eng::Vector2 NormalizedIfLong(eng::Vector2 v);
};
