// ProgressRingUI: the track and the arc as strips of quads between an inner and an outer circle.
#include "widgets/ProgressRingUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

// Angles count clockwise from twelve o'clock, in turns.
void AddArc(MeshBuilder& builder, Vector2 centre, float inner, float outer, float turns, int segments,
            Color32 colour) {
    const int steps = std::max(1, static_cast<int>(std::ceil(segments * turns)));
    const auto first = static_cast<uint32_t>(builder.VertexCount());
    for (int k = 0; k <= steps; ++k) {
        const float angle =
            2 * std::numbers::pi_v<float> * turns * static_cast<float>(k) / static_cast<float>(steps);
        const Vector2 direction{std::sin(angle), std::cos(angle)};
        builder.AddVert(centre + direction * inner, colour, {});
        builder.AddVert(centre + direction * outer, colour, {});
    }
    for (int k = 0; k < steps; ++k) {
        const auto a = first + static_cast<uint32_t>(2 * k);
        builder.AddTriangle(a, a + 1, a + 3);
        builder.AddTriangle(a, a + 3, a + 2);
    }
}

}  // namespace

void ProgressRingUI::SetFraction(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    // A step of a thousandth of a turn is below a pixel on any ring this app draws.
    if (std::abs(value - _fraction) < 0.001f) return;
    _fraction = value;
    SetVerticesDirty();
}

void ProgressRingUI::OnPopulateMesh(MeshBuilder& builder) {
    const Rect area = GetRectTransform()->GetRect();
    const float outer = std::min(area.width, area.height) / 2;
    if (outer <= 0) return;
    const float inner = outer * (1 - 2 * std::clamp(thickness, 0.0f, 0.5f));
    AddArc(builder, area.Center(), inner, outer, 1, segments, Color32(trackColor));
    if (_fraction > 0) AddArc(builder, area.Center(), inner, outer, _fraction, segments, Color32(GetColor()));
}
