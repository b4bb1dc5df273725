// ChevronUI: the two strokes of the chevron as one mitred strip with round ends.
#include "widgets/ChevronUI.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "widgets/HandDrawnMesh.h"

using namespace eng;

void ChevronUI::OnPopulateMesh(MeshBuilder& builder) {
    const Rect area = GetRectTransform()->GetRect();
    const float side = std::min(area.width, area.height);
    if (side <= 0) return;
    const float half = lineWidth * side / 2;
    const Vector2 c = area.Center();
    // Kept inside the rectangle with the stroke's width around it.
    const float reach = side / 2 - half;
    const std::vector<Vector2> points{c + Vector2{-reach / 2, reach}, c + Vector2{reach / 2, 0},
                                      c + Vector2{-reach / 2, -reach}};
    HandDrawnMesh::AddOpenLine(builder, points, half, Color32(GetColor()));
}
