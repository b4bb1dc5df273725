// RawImage: texture quad.
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace eng {

void RawImage::set_texture(std::shared_ptr<Texture2D> value) {
    _texture = std::move(value);
    SetVerticesDirty();
}

void RawImage::set_uvRect(Rect value) {
    _uvRect = value;
    SetVerticesDirty();
}

void RawImage::OnPopulateMesh(MeshBuilder& builder) {
    builder.AddQuad(rectTransform()->rect(), Color32(color()), _uvRect);
}

}  // namespace eng
