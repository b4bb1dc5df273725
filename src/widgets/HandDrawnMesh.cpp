// HandDrawnMesh: jitter, curves, snapping and stroke strips of the hand-drawn widgets.
#include "widgets/HandDrawnMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

using namespace eng;

// Turns lists of points into coloured stroke and dot meshes, and supplies the jitter and curve
// points those lists are made from. A stroke runs from its points through JointOffset, which finds
// the edge offset at each one, to AddStrokeStrip, which turns points and offsets into quads.
// Jitter advances the generator the caller passes in, and meshes are appended to the caller's
// builder.
Vector2 PixelSnapper::Snap(Vector2 point) const {
    if (!enabled) return point;
    // Rounds in device pixels, then scales back: at scale 2, 10.3 becomes 20.6, then 21, then
    // 10.5. A scale of 0 would divide by zero, hence the fallback to 1 in For.
    auto round = [this](float value) { return static_cast<float>(RoundHalfToEven(value * scale) / scale); };
    return {round(point.x), round(point.y)};
}

PixelSnapper PixelSnapper::For(const Graphic& graphic, bool enabled) {
    float scale = 1;
    if (Canvas* canvas = graphic.GetCanvas()) {
        float rootScale = canvas->RootCanvas()->ScaleFactor();
        if (rootScale > 0) scale = rootScale;
    }
    return {enabled, scale};
}

int HandDrawnMesh::BuildSeed(bool useFixedSeed, int seed) {
    return useFixedSeed ? seed : WidgetRandom::FreshSeed();
}

Vector2 HandDrawnMesh::Rand2D(WidgetRandom& rng, Vector2 maxShift) {
    float u1 = rng.Value();
    float u2 = rng.Value();
    return {maxShift.x * (2 * u1 - 1), maxShift.y * (2 * u2 - 1)};
}

Vector2 HandDrawnMesh::QuadBezier(Vector2 a, Vector2 h, Vector2 b, float t) {
    float u = 1 - t;
    return u * u * a + 2 * u * t * h + t * t * b;
}

std::vector<Vector2> HandDrawnMesh::SampleQuadBezier(Vector2 a, Vector2 h, Vector2 b, int segments) {
    std::vector<Vector2> points;
    points.reserve(segments + 1);
    // segments must be at least 1, since 0 would compute 0 / 0. The last t is exactly 1, so the
    // curve ends on b.
    for (int i = 0; i <= segments; ++i)
        points.push_back(QuadBezier(a, h, b, static_cast<float>(i) / segments));
    return points;
}

Vector2 HandDrawnMesh::NormalizedIfLong(Vector2 v) {
    return v.SqrMagnitude() > DIRECTION_EPSILON_SQR ? v.Normalized() : v;
}

Vector2 HandDrawnMesh::JointOffset(Vector2 incoming, Vector2 outgoing, float half, float miterLimit) {
    Vector2 nPrev = NormalizedIfLong(LeftNormal(incoming));
    Vector2 nNext = NormalizedIfLong(LeftNormal(outgoing));
    // The sum of two unit normals points along the bisector of the turn. At a stroke's end one
    // normal is zero and the other decides alone; in a full reversal they cancel and nPrev takes
    // over.
    Vector2 sum = nPrev + nNext;
    Vector2 m = sum.Normalized();
    if (sum.SqrMagnitude() < DIRECTION_EPSILON_SQR)
        m = nPrev.SqrMagnitude() > DIRECTION_EPSILON_SQR ? nPrev : Vector2::up;
    Vector2 reference = nNext.SqrMagnitude() < 1e-10f ? m : nNext;
    // Dividing by the cosine between bisector and segment normal keeps the width: a right-angle
    // turn gives about 0.707, so 1.41 × half. The 0.2 floor stops the length at 5 × half even
    // under a larger miterLimit.
    float extension =
        std::min(half / std::max(std::abs(Vector2::Dot(m, reference)), 0.2f), half * miterLimit);
    return m * extension;
}

void HandDrawnMesh::AddStrokeStrip(MeshBuilder& builder, const std::vector<Vector2>& points,
                                   const std::vector<Vector2>& offsets, Color32 color,
                                   const PixelSnapper& snapper, bool closed) {
    if (points.size() < 2) return;
    const auto first = static_cast<uint32_t>(builder.VertexCount());
    for (size_t i = 0; i < points.size(); ++i) {
        // Only the centre is snapped, so rounding shifts the line without changing its width.
        // Point i owns vertices 2i and 2i + 1, which the triangle indices rely on.
        Vector2 centre = snapper.Snap(points[i]);
        builder.AddVert(centre + offsets[i], color, {});
        builder.AddVert(centre - offsets[i], color, {});
    }
    const auto count = static_cast<uint32_t>(points.size());
    const uint32_t quads = closed ? count : count - 1;
    for (uint32_t a = 0; a < quads; ++a) {
        uint32_t b = (a + 1) % count;
        builder.AddTriangle(first + 2 * a, first + 2 * a + 1, first + 2 * b);
        builder.AddTriangle(first + 2 * a + 1, first + 2 * b + 1, first + 2 * b);
    }
}

void HandDrawnMesh::AddPolyline(MeshBuilder& builder, const std::vector<Vector2>& points, float half,
                                float miterLimit, Color32 color, const PixelSnapper& snapper) {
    std::vector<Vector2> offsets;
    offsets.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // At either end the missing neighbour is the point itself, so JointOffset gets a zero
        // direction and squares the end to its one segment.
        Vector2 previous = i > 0 ? points[i - 1] : points[i];
        Vector2 next = i + 1 < points.size() ? points[i + 1] : points[i];
        offsets.push_back(JointOffset(points[i] - previous, next - points[i], half, miterLimit));
    }
    AddStrokeStrip(builder, points, offsets, color, snapper, false);
}

void HandDrawnMesh::AddDisc(MeshBuilder& builder, Vector2 centre, float radius, Color32 color, int segments) {
    segments = std::max(8, segments);
    const auto first = static_cast<uint32_t>(builder.VertexCount());
    builder.AddVert(centre, color, {});
    for (int k = 0; k < segments; ++k) {
        const float angle =
            2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
        builder.AddVert(centre + Vector2{std::cos(angle), std::sin(angle)} * radius, color, {});
    }
    const auto n = static_cast<uint32_t>(segments);
    for (uint32_t k = 1; k < n; ++k) builder.AddTriangle(first, first + k, first + k + 1);
    // Joins the last rim point to the first, which the loop leaves open: 24 segments make 25
    // vertices and 24 triangles.
    builder.AddTriangle(first, first + n, first + 1);
}

void HandDrawnMesh::AddOpenLine(MeshBuilder& builder, const std::vector<Vector2>& points, float half,
                                Color32 color) {
    if (points.size() < 2) return;
    // Turns of up to 120 degrees keep their full joint at this limit; sharper ones are cut.
    constexpr float ROUND_LINE_MITER_LIMIT = 2;
    AddPolyline(builder, points, half, ROUND_LINE_MITER_LIMIT, color, PixelSnapper{});
    AddDisc(builder, points.front(), half, color);
    AddDisc(builder, points.back(), half, color);
}
