// SleepingMoonUI: the moon's discs as triangle fans, the face and the "z" as stroke strips.
#include "widgets/SleepingMoonUI.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "widgets/HandDrawnMesh.h"

using namespace eng;

namespace {

// The moon sits low and left so the "z" rise into the upper right corner.
constexpr Vector2 MOON_CENTRE{-0.12f, -0.12f};
// In frame units. With the centre at -0.12, the body runs from -0.87 to 0.63 on both axes, which
// leaves the upper right corner free.
constexpr float MOON_RADIUS = 0.75f;
// The offset centre limits this radius: -0.12 - 0.84 = -0.96, just inside the frame's edge at -1.
// A radius above 0.88 would draw outside the square.
constexpr float HALO_RADIUS = 0.84f;
constexpr int CURVE_SEGMENTS = 12;

Vector2 OnMoon(Vector2 offset) { return MOON_CENTRE + offset; }

}  // namespace

SleepingMoonUI::Frame SleepingMoonUI::FrameOf() const {
    const Rect area = GetRectTransform()->GetRect();
    return {area.Center(), std::min(area.width, area.height) / 2};
}

// Multiplying by the graphic's own colour lets one change of that colour, alpha included, tint or
// fade the whole picture.
Color32 SleepingMoonUI::Tinted(Color part) const { return Color32(part * GetColor()); }

void SleepingMoonUI::OnPopulateMesh(MeshBuilder& builder) {
    const Frame frame = FrameOf();
    // An empty or collapsed rectangle adds no shapes at all.
    if (frame.half <= 0) return;
    // Two faint rings make a soft glow.
    AddDisc(builder, frame.At(MOON_CENTRE), HALO_RADIUS * frame.half, haloColor);
    // The inner ring's radius is (0.84 + 0.75) / 2 = 0.795. It overlaps the outer ring, so the
    // glow is stronger next to the moon.
    AddDisc(builder, frame.At(MOON_CENTRE), (HALO_RADIUS + MOON_RADIUS) / 2 * frame.half, haloColor);
    AddDisc(builder, frame.At(MOON_CENTRE), MOON_RADIUS * frame.half, moonColor);
    struct Crater {
        Vector2 at;
        float radius;
    };
    for (const Crater& crater :
         {Crater{{0.38f, 0.42f}, 0.11f}, Crater{{-0.42f, 0.50f}, 0.07f}, Crater{{0.42f, -0.46f}, 0.08f}})
        AddDisc(builder, frame.At(OnMoon(crater.at)), crater.radius * frame.half, craterColor);
    AddSleepingFace(builder, frame);
    AddSnore(builder, frame);
}

void SleepingMoonUI::AddSleepingFace(MeshBuilder& builder, const Frame& frame) const {
    for (float side : {-1.0f, 1.0f}) {
        // A closed eye: a lid line bowing downwards, like a contented smile.
        Vector2 outer = OnMoon({side * 0.42f, 0.08f});
        Vector2 inner = OnMoon({side * 0.14f, 0.08f});
        // This is the curve's control point, not a point on the lid. Halfway along, y is 0.25 *
        // 0.08 + 0.5 * -0.10 + 0.25 * 0.08 = -0.01, so the lid dips by 0.09 only.
        Vector2 bow = OnMoon({side * 0.28f, -0.10f});
        AddLine(builder, frame, HandDrawnMesh::SampleQuadBezier(outer, bow, inner, CURVE_SEGMENTS),
                faceColor);
        AddDisc(builder, frame.At(OnMoon({side * 0.46f, -0.18f})), 0.10f * frame.half, cheekColor);
    }
    AddLine(builder, frame,
            HandDrawnMesh::SampleQuadBezier(OnMoon({-0.12f, -0.26f}), OnMoon({0, -0.40f}),
                                            OnMoon({0.12f, -0.26f}), CURVE_SEGMENTS),
            faceColor);
}

void SleepingMoonUI::AddSnore(MeshBuilder& builder, const Frame& frame) const {
    struct Letter {
        Vector2 at;
        float size;
    };
    for (const Letter& z :
         {Letter{{0.56f, 0.40f}, 0.11f}, Letter{{0.70f, 0.62f}, 0.13f}, Letter{{0.84f, 0.84f}, 0.14f}}) {
        const float h = z.size / 2;
        // Top left, top right, bottom left, bottom right: in this order a single open line draws
        // the whole letter. The positions are frame units and do not go through OnMoon.
        AddLine(builder, frame,
                {z.at + Vector2{-h, h}, z.at + Vector2{h, h}, z.at + Vector2{-h, -h}, z.at + Vector2{h, -h}},
                sleepColor);
    }
}

void SleepingMoonUI::AddDisc(MeshBuilder& builder, Vector2 centre, float radius, Color part) const {
    HandDrawnMesh::AddDisc(builder, centre, radius, Tinted(part), circleSegments);
}

void SleepingMoonUI::AddLine(MeshBuilder& builder, const Frame& frame, const std::vector<Vector2>& points,
                             Color part) const {
    std::vector<Vector2> placed;
    placed.reserve(points.size());
    for (Vector2 point : points) placed.push_back(frame.At(point));
    // Half the width: the frame spans two units.
    HandDrawnMesh::AddOpenLine(builder, placed, lineWidth * frame.half, Tinted(part));
}
