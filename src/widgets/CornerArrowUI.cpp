// CornerArrowUI: the arrow's curve, length cut, mitred stroke and chevron heads.
#include "widgets/CornerArrowUI.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

// Draws an arrow between two corners of the graphic's rectangle. OnPopulateMesh sets up the random
// generator, turns the corners into a straight or curved list of points, shortens it if asked, and
// then adds the stroke and the heads with one shared snapper. The heads take their direction from
// the outermost pairs of points, so they follow the line as it is after the cut. Enabling with
// autoReseedOnEnable replaces the seed and turns the fixed one off.
void CornerArrowUI::OnEnable() {
    Graphic::OnEnable();  // marks the mesh; it is built at the frame's layout stage, after the reseed
    if (autoReseedOnEnable) {
        useFixedSeed = false;
        seed = WidgetRandom::FreshSeed();
    }
}

void CornerArrowUI::OnPopulateMesh(MeshBuilder& builder) {
    // The generator has to be ready before StrokePoints, because the handle's jitter draws from
    // it.
    _rng = WidgetRandom(HandDrawnMesh::BuildSeed(useFixedSeed, seed));
    // The engine's canvases have no pixel-perfect mode, so the pixel-adjusted rectangle is the rectangle.
    const Rect rect = GetRectTransform()->GetRect();
    std::vector<Vector2> points = StrokePoints(rect);
    // A length of at least 1 keeps a zero or negative setting from reducing the line to nothing.
    if (limitLength) points = TruncatePolylineByLength(points, std::max(1.0f, desiredLengthPx));
    // The heads read the second and the second-to-last point, so two points are the minimum.
    if (points.size() < 2) return;

    const Color32 colour(GetColor());
    const PixelSnapper snapper = PixelSnapper::For(*this, pixelSnap);
    AddStrokePolyline(builder, points, colour, snapper);
    if (headAtEnd) AddChevron(builder, points[points.size() - 2], points.back(), colour, snapper);
    if (headAtStart) AddChevron(builder, points[1], points[0], colour, snapper);
}

std::vector<Vector2> CornerArrowUI::StrokePoints(const Rect& rect) {
    Vector2 start = CornerToPoint(rect, startCorner);
    Vector2 end = CornerToPoint(rect, endCorner);
    if (!useBezier) return {start, end};
    // At least one piece, so the curve is never divided by zero.
    return HandDrawnMesh::SampleQuadBezier(start, ComputeHandle(rect), end, std::max(1, curveSegments));
}

Vector2 CornerArrowUI::CornerToPoint(const Rect& rect, Corner corner) {
    switch (corner) {
        case Corner::TopLeft:
            return {rect.x, rect.YMax()};
        case Corner::TopRight:
            return {rect.XMax(), rect.YMax()};
        case Corner::BottomRight:
            return {rect.XMax(), rect.y};
        case Corner::BottomLeft:
            return {rect.x, rect.y};
    }
    // Reached only by a value outside the four enumerators, which then counts as the bottom left.
    return {rect.x, rect.y};
}

Vector2 CornerArrowUI::OppositeCornerPoint(const Rect& rect, Corner corner) {
    // Corners are numbered clockwise, so the opposite one is two steps on.
    return CornerToPoint(rect, static_cast<Corner>((static_cast<int>(corner) + 2) % 4));
}

Vector2 CornerArrowUI::ComputeHandle(const Rect& rect) {
    Vector2 anchor;
    switch (handleAnchor) {
        case HandleAnchorMode::SpecificCorner:
            anchor = CornerToPoint(rect, specificHandleCorner);
            break;
        case HandleAnchorMode::OppositeOfEnd:
            // For an arrow from top left to top right this is the bottom left corner, so the curve
            // bows downwards.
            anchor = OppositeCornerPoint(rect, endCorner);
            break;
        case HandleAnchorMode::OppositeOfStart:
            anchor = OppositeCornerPoint(rect, startCorner);
            break;
    }
    // handleInfluence scales the random offset alone; at 0 the handle sits exactly on the chosen
    // corner.
    return anchor + HandDrawnMesh::Rand2D(_rng, handleJitterMax) * handleInfluence;
}

std::vector<Vector2> CornerArrowUI::TruncatePolylineByLength(const std::vector<Vector2>& points,
                                                             float target) {
    if (points.empty()) return {};
    std::vector<Vector2> kept{points.front()};
    float running = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        float segment = Vector2::Distance(points[i - 1], points[i]);
        // With segments of 30, 30 and 30 and a target of 70, two are kept whole and the third is
        // cut a third of the way along. A line shorter than the target comes back complete.
        if (running + segment < target) {
            kept.push_back(points[i]);
            running += segment;
            continue;
        }
        float fraction = Mathf::Clamp01((target - running) / std::max(segment, 0.00001f));
        kept.push_back(Vector2::LerpUnclamped(points[i - 1], points[i], fraction));
        break;
    }
    return kept;
}

Vector2 CornerArrowUI::Rotate(Vector2 v, float deg) {
    float radians = deg * Mathf::Deg2Rad;
    float c = std::cos(radians);
    float s = std::sin(radians);
    // With y pointing up, a positive angle turns counter-clockwise: (1, 0) by 90 degrees becomes
    // (0, 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void CornerArrowUI::AddStrokePolyline(MeshBuilder& builder, const std::vector<Vector2>& points, Color32 color,
                                      const PixelSnapper& snapper) const {
    HandDrawnMesh::AddPolyline(builder, points, strokeWidth / 2, miterLimit, color, snapper);
}

void CornerArrowUI::AddChevron(MeshBuilder& builder, Vector2 previous, Vector2 tip, Color32 color,
                               const PixelSnapper& snapper) const {
    // Points that coincide give no direction, so no head is drawn.
    if (Vector2::Distance(previous, tip) < 0.0001f) return;
    // The strokes run backwards from the tip, one turned to each side. From (0, 0) to a tip at
    // (10, 0), with 30 degrees and length 8, they end near (3.07, -4) and (3.07, 4).
    Vector2 back = (previous - tip).Normalized();
    AddSimpleSegmentQuad(builder, tip, tip + Rotate(back, headAngleDeg) * headLength, color, snapper);
    AddSimpleSegmentQuad(builder, tip, tip + Rotate(back, -headAngleDeg) * headLength, color, snapper);
}

void CornerArrowUI::AddSimpleSegmentQuad(MeshBuilder& builder, Vector2 a, Vector2 b, Color32 color,
                                         const PixelSnapper& snapper) const {
    // The length is squared, so 1e-8 corresponds to 0.0001, the same limit as in AddChevron.
    if ((b - a).SqrMagnitude() < 1e-8f) return;
    Vector2 n = HandDrawnMesh::LeftNormal(b - a).Normalized() * (strokeWidth / 2);
    // The builder already holds the stroke's vertices, so the indices start from its count, taken
    // before the corners are added.
    const auto first = static_cast<uint32_t>(builder.VertexCount());
    for (Vector2 corner : {a + n, a - n, b + n, b - n}) builder.AddVert(snapper.Snap(corner), color, {});
    // The corners are numbered a + n, a - n, b + n, b - n; the two triangles share the edge from 1
    // to 2 and turn the same way.
    builder.AddTriangle(first, first + 1, first + 2);
    builder.AddTriangle(first + 1, first + 3, first + 2);
}
