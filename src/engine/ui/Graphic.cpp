// Graphic: dirty marking and mesh rebuilds.
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RedrawTracker.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// Keeps two kinds of change apart: mesh changes queue the graphic with UiSystem for a later
// Rebuild, while tint and material changes only mark the canvas for redrawing. _queued holds a
// graphic to one queue entry; an inactive one just stays dirty until OnEnable queues it.
void Graphic::SetColor(Color value) {
    if (value == _color) return;
    _color = value;
    SetVerticesDirty();
}

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

Canvas* Graphic::GetCanvas() const {
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* found = t->GameObject()->GetComponent<Canvas>(); found && found->IsActiveAndEnabled())
            return found;
    return nullptr;
}

void Graphic::SetVerticesDirty() {
    _verticesDirty = true;
    if (_queued || !IsActiveAndEnabled()) return;
    _queued = true;
    UiSystem::MarkForRebuild(this);
}

void Graphic::SetTint(Color value) {
    if (value == _tint) return;
    _tint = value;
    SetMaterialDirty();
}

void Graphic::SetMaterialDirty() {
    if (IsActiveAndEnabled()) MarkCanvasDirty();
}

void Graphic::MarkCanvasDirty() const {
    if (Canvas* drawnIn = GetCanvas())
        drawnIn->SetDirty();
    else
        RedrawTracker::MarkChanged();
}

void Graphic::Rebuild() {
    // Both flags are cleared before the mesh is filled, so a change made inside OnPopulateMesh can
    // queue another rebuild.
    _queued = false;
    if (!_verticesDirty) return;
    _verticesDirty = false;
    _mesh.Clear();
    if (GetRectTransform()) OnPopulateMesh(_mesh);
    ++_rebuildCount;
    MarkCanvasDirty();
}

void Graphic::OnEnable() {
    UiSystem::EnsureInstalled();
    // A flag left from before the graphic was disabled would make SetVerticesDirty return without
    // queuing.
    _queued = false;
    SetVerticesDirty();
}

void Graphic::OnDisable() { MarkCanvasDirty(); }

void Graphic::OnPopulateMesh(MeshBuilder& builder) {
    builder.AddQuad(GetRectTransform()->GetRect(), Color32(_color), {0, 0, 1, 1});
}

}  // namespace eng
