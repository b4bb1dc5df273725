// RawImage: texture quad.
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace eng {

// Fills the graphic's rectangle with one coloured quad; both setters mark the vertices dirty,
// since the mesh is built from stored values.
void RawImage::SetTexture(std::shared_ptr<Texture2D> value) {
    _texture = std::move(value);
    SetVerticesDirty();
}

void RawImage::SetUvRect(Rect value) {
    _uvRect = value;
    SetVerticesDirty();
}

void RawImage::OnPopulateMesh(MeshBuilder& builder) {
    // A uv rectangle of 0, 0, 0.5, 1 stretches the texture's left half over everything.
    builder.AddQuad(GetRectTransform()->GetRect(), Color32(GetColor()), _uvRect);
}

}  // namespace eng
