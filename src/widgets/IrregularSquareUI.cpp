// IrregularSquareUI: the triangle fan of the filled shape and its texture coordinates.
#include "widgets/IrregularSquareUI.h"

#include "engine/math/Mathf.h"

using namespace eng;

// Fills the jittered outline with a fan of triangles around its average point, coloured by the
// graphic and textured by the picture if there is one. Each mesh build takes a new outline from
// the base class and maps every vertex through UvOf.
void IrregularSquareUI::SetSprite(std::shared_ptr<Sprite> value) {
    if (value == m_Sprite) return;
    m_Sprite = std::move(value);
    SetVerticesDirty();
}

void IrregularSquareUI::OnPopulateMesh(MeshBuilder& builder) {
    const std::vector<Vector2> outline = BuildOutline();
    const Rect shape = ShapeRect();
    const Color32 colour(GetColor());

    Vector2 centre;
    for (Vector2 point : outline) centre += point;
    // The outline has at least five points, three corners and two curve ends, so this never
    // divides by zero. The many curve samples pull the average towards the curved side.
    centre /= static_cast<float>(outline.size());

    const auto first = static_cast<uint32_t>(builder.VertexCount());
    builder.AddVert(centre, colour, UvOf(centre, shape));
    for (Vector2 point : outline) builder.AddVert(point, colour, UvOf(point, shape));
    const auto n = static_cast<uint32_t>(outline.size());
    for (uint32_t k = 1; k < n; ++k) builder.AddTriangle(first, first + k, first + k + 1);
    builder.AddTriangle(first, first + n, first + 1);
}

Vector2 IrregularSquareUI::UvOf(Vector2 point, const Rect& shape) const {
    // A rectangle without width or height maps everything to 0 instead of dividing by zero.
    auto fraction = [](float offset, float size) { return size != 0 ? offset / size : 0.0f; };
    Vector2 uv{fraction(point.x - shape.x, shape.width), fraction(point.y - shape.y, shape.height)};
    if (!m_Sprite || !m_Sprite->texture) return uv;
    const Rect area = m_Sprite->UvRect();
    // Jitter can push a point outside the rectangle: x = 54 in a shape from -50 to 50 gives 1.04.
    // Clamping keeps it within the picture's area of the texture.
    return {area.x + Mathf::Clamp01(uv.x) * area.width, area.y + Mathf::Clamp01(uv.y) * area.height};
}
