// Graphic: dirty marking and mesh rebuilds.
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RedrawTracker.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Graphic::set_color(Color value) {
    if (value == _color) return;
    _color = value;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* found = t->gameObject()->GetComponent<Canvas>(); found && found->isActiveAndEnabled())
            return found;
    return nullptr;
}

void Graphic::SetVerticesDirty() {
    _verticesDirty = true;
    if (_queued || !isActiveAndEnabled()) return;
    _queued = true;
    UiSystem::MarkForRebuild(this);
}

void Graphic::SetTint(Color value) {
    if (value == _tint) return;
    _tint = value;
    SetMaterialDirty();
}

void Graphic::SetMaterialDirty() {
    if (isActiveAndEnabled()) MarkCanvasDirty();
}

void Graphic::MarkCanvasDirty() const {
    if (Canvas* drawnIn = canvas())
        drawnIn->SetDirty();
    else
        RedrawTracker::MarkChanged();
}

void Graphic::Rebuild() {
    _queued = false;
    if (!_verticesDirty) return;
    _verticesDirty = false;
    _mesh.Clear();
    if (rectTransform()) OnPopulateMesh(_mesh);
    ++_rebuildCount;
    MarkCanvasDirty();
}

void Graphic::OnEnable() {
    UiSystem::EnsureInstalled();
    _queued = false;
    SetVerticesDirty();
}

void Graphic::OnDisable() { MarkCanvasDirty(); }

void Graphic::OnPopulateMesh(MeshBuilder& builder) {
    builder.AddQuad(rectTransform()->rect(), Color32(_color), {0, 0, 1, 1});
}

}  // namespace eng
