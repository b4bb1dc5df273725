// SelectionHighlight: one quad per span.
#include "engine/ui/SelectionHighlight.h"

#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Holds the spans until the mesh is built: SetSpans marks the vertices dirty only if the list
// differs, and OnPopulateMesh reads it.
void SelectionHighlight::SetSpans(std::vector<std::pair<float, float>> spans) {
    if (spans == _spans) return;
    _spans = std::move(spans);
    SetVerticesDirty();
}

void SelectionHighlight::OnPopulateMesh(MeshBuilder& builder) {
    const Rect r = GetRectTransform()->GetRect();
    const Color32 color(GetColor());
    const Rect uv(0, 0, 1, 1);
    if (_spans.empty()) return builder.AddQuad(r, color, uv);
    // A span from 2 to 5 gives a quad 3 wide at full height.
    for (const auto& [left, right] : _spans)
        builder.AddQuad(Rect(left, r.y, right - left, r.height), color, uv);
}

}  // namespace eng
