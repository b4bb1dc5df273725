// ChildAvatarUI: the colour disc and the eight figures as triangle fans in frame units.
#include "app/kit/ChildAvatarUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

// Turns an avatar into triangles: OnPopulateMesh fits a square frame into the graphic's rectangle,
// lays down the colour disc, then has DrawFigure add the figure with a cream pen and a dark one.
// Both pens append to the same mesh through Ellipse and Polygon, which take frame units and
// convert each point with Frame::At. Later parts cover earlier ones, so the order of the drawing
// calls matters. SetAvatar draws nothing itself; it marks the vertices dirty so that the mesh is
// built again.
constexpr int SEGMENTS = 40;
const Color FIGURE{1.0f, 0.97f, 0.90f, 1};
const Color DETAIL{0.22f, 0.20f, 0.28f, 1};

}  // namespace

Color ChildAvatarUI::ColourOf(AvatarColour colour) {
    static const std::array<Color, ChildAvatar::COLOURS> colours{{
        {0.88f, 0.30f, 0.30f, 1},  // red
        {0.95f, 0.55f, 0.20f, 1},  // orange
        {0.90f, 0.72f, 0.10f, 1},  // yellow
        {0.30f, 0.66f, 0.38f, 1},  // green
        {0.26f, 0.52f, 0.88f, 1},  // blue
        {0.58f, 0.38f, 0.80f, 1},  // purple
        {0.92f, 0.45f, 0.65f, 1},  // pink
        {0.55f, 0.38f, 0.25f, 1},  // brown
    }};
    // The table follows the numeric order of AvatarColour. The remainder keeps a value outside it
    // in range: with eight colours, 9 reads entry 1, orange.
    return colours[static_cast<std::size_t>(colour) % colours.size()];
}

void ChildAvatarUI::SetAvatar(ChildAvatar avatar) {
    // Setting the same avatar again must not cost a rebuild of the mesh.
    if (avatar == _avatar) return;
    _avatar = avatar;
    SetVerticesDirty();
}

void ChildAvatarUI::Pen::Ellipse(Vector2 at, Vector2 radii) const {
    // The builder may already hold the disc and earlier parts, so the triangles' indices count
    // from the centre vertex about to be added.
    const auto first = static_cast<uint32_t>(builder.VertexCount());
    builder.AddVert(frame.At(at), color, {});
    for (int k = 0; k < SEGMENTS; ++k) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / SEGMENTS;
        builder.AddVert(frame.At(at + Vector2{std::cos(angle) * radii.x, std::sin(angle) * radii.y}), color, {});
    }
    // The rim is first + 1 to first + 40. This loop makes 39 triangles, the last ending at first +
    // 40, and the next line closes the fan from there back to first + 1.
    for (uint32_t k = 1; k < SEGMENTS; ++k) builder.AddTriangle(first, first + k, first + k + 1);
    builder.AddTriangle(first, first + SEGMENTS, first + 1);
}

void ChildAvatarUI::Pen::Polygon(const std::vector<Vector2>& points) const {
    if (points.size() < 3) return;
    const auto first = static_cast<uint32_t>(builder.VertexCount());
    for (Vector2 point : points) builder.AddVert(frame.At(point), color, {});
    // A fan from the first point: five points give the triangles 0-1-2, 0-2-3 and 0-3-4. It fills
    // the outline correctly only when the shape is convex.
    for (uint32_t k = 1; k + 1 < points.size(); ++k) builder.AddTriangle(first, first + k, first + k + 1);
}

void ChildAvatarUI::OnPopulateMesh(MeshBuilder& builder) {
    const Rect area = GetRectTransform()->GetRect();
    // Half the smaller side is one unit: in a 200 by 120 area half is 60, so 0.5 lies 30 from the
    // centre.
    const Frame frame{area.Center(), std::min(area.width, area.height) / 2};
    if (frame.half <= 0) return;
    // Multiplying by the graphic's own colour makes a tint or fade reach the disc and both pens
    // alike.
    const Pen disc{builder, frame, Color32(ColourOf(_avatar.colour) * GetColor())};
    disc.Disc({0, 0}, 1);
    DrawFigure({builder, frame, Color32(FIGURE * GetColor())}, {builder, frame, Color32(DETAIL * GetColor())});
}

// Each figure is a few large, simple parts a small child tells apart at a glance; y points up.
void ChildAvatarUI::DrawFigure(const Pen& figure, const Pen& detail) const {
    auto eyes = [&](float y, float apart, float size) {
        detail.Disc({-apart, y}, size);
        detail.Disc({apart, y}, size);
    };
    switch (_avatar.figure) {
        case AvatarFigure::Fox:
            figure.Polygon({{-0.62f, 0.62f}, {-0.30f, 0.10f}, {-0.62f, 0.05f}});
            figure.Polygon({{0.62f, 0.62f}, {0.62f, 0.05f}, {0.30f, 0.10f}});
            figure.Polygon({{-0.62f, 0.20f}, {0.62f, 0.20f}, {0, -0.62f}});
            eyes(0.02f, 0.22f, 0.07f);
            detail.Disc({0, -0.50f}, 0.08f);
            break;
        case AvatarFigure::Cat:
            figure.Polygon({{-0.55f, 0.20f}, {-0.50f, 0.68f}, {-0.15f, 0.38f}});
            figure.Polygon({{0.55f, 0.20f}, {0.15f, 0.38f}, {0.50f, 0.68f}});
            figure.Disc({0, -0.05f}, 0.52f);
            eyes(0.05f, 0.20f, 0.07f);
            detail.Polygon({{-0.07f, -0.12f}, {0.07f, -0.12f}, {0, -0.20f}});
            break;
        case AvatarFigure::Owl:
            figure.Ellipse({0, -0.08f}, {0.50f, 0.62f});
            figure.Polygon({{-0.45f, 0.30f}, {-0.42f, 0.68f}, {-0.15f, 0.42f}});
            figure.Polygon({{0.45f, 0.30f}, {0.15f, 0.42f}, {0.42f, 0.68f}});
            detail.Disc({-0.20f, 0.15f}, 0.17f);
            detail.Disc({0.20f, 0.15f}, 0.17f);
            // Drawn after the dark discs of radius 0.17 and at the same centres, these leave a
            // dark ring around each cream middle.
            figure.Disc({-0.20f, 0.15f}, 0.07f);
            figure.Disc({0.20f, 0.15f}, 0.07f);
            detail.Polygon({{-0.08f, -0.05f}, {0.08f, -0.05f}, {0, -0.20f}});
            break;
        case AvatarFigure::Bear:
            figure.Disc({-0.42f, 0.42f}, 0.20f);
            figure.Disc({0.42f, 0.42f}, 0.20f);
            figure.Disc({0, -0.05f}, 0.55f);
            eyes(0.08f, 0.20f, 0.07f);
            detail.Ellipse({0, -0.22f}, {0.12f, 0.08f});
            break;
        case AvatarFigure::Rabbit:
            figure.Ellipse({-0.20f, 0.42f}, {0.12f, 0.40f});
            figure.Ellipse({0.20f, 0.42f}, {0.12f, 0.40f});
            figure.Disc({0, -0.22f}, 0.45f);
            eyes(-0.12f, 0.17f, 0.06f);
            detail.Disc({0, -0.30f}, 0.06f);
            break;
        case AvatarFigure::Fish:
            figure.Ellipse({-0.08f, 0}, {0.50f, 0.32f});
            figure.Polygon({{0.30f, 0}, {0.70f, 0.32f}, {0.70f, -0.32f}});
            detail.Disc({-0.32f, 0.06f}, 0.07f);
            break;
        case AvatarFigure::Star: {
            std::vector<Vector2> rim;
            for (int k = 0; k < 10; ++k) {
                // Starts at a quarter turn so that corner 0 points straight up, then steps by 36
                // degrees. Even corners are the tips at 0.68, odd ones the notches at 0.30.
                const float angle = std::numbers::pi_v<float> / 2 + k * std::numbers::pi_v<float> / 5;
                const float radius = k % 2 == 0 ? 0.68f : 0.30f;
                rim.push_back({std::cos(angle) * radius, std::sin(angle) * radius});
            }
            // A star is not convex: one triangle per point, and the centre's pentagon.
            for (int k = 0; k < 10; k += 2)
                figure.Polygon({rim[static_cast<std::size_t>((k + 9) % 10)], rim[static_cast<std::size_t>(k)],
                                rim[static_cast<std::size_t>(k + 1)]});
            // The tip triangles join each even corner to its two neighbours, 9-0-1 for the first,
            // which leaves exactly the five notches as the outline of the middle.
            figure.Polygon({rim[1], rim[3], rim[5], rim[7], rim[9]});
            break;
        }
        case AvatarFigure::Heart:
            figure.Disc({-0.26f, 0.16f}, 0.30f);
            figure.Disc({0.26f, 0.16f}, 0.30f);
            // The top edge lies 0.10 below the disc centres, where each disc reaches about 0.28
            // sideways, to 0.54. The triangle's upper corners therefore meet the discs' edges
            // without a step.
            figure.Polygon({{-0.54f, 0.06f}, {0.54f, 0.06f}, {0, -0.62f}});
            break;
    }
}
