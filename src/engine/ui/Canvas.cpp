// Canvas: root lookup, sorting and screen fitting.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RedrawTracker.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// Finds the canvas that heads a tree and the one that decides draw order, and keeps a root
// screen-space canvas fitted to the screen. The lookups climb the parents on each call and store
// nothing, so reparenting or disabling a canvas counts from the next call. Fitting runs here on
// enabling and on a new scale factor; a changed screen size needs another FitToScreen call. The
// factor is held above zero because fitting divides by it.
void Canvas::SetScaleFactor(float value) {
    _scaleFactor = std::max(value, 0.0001f);
    FitToScreen();
}

RectTransform* Canvas::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

bool Canvas::IsRootCanvas() const { return RootCanvas() == this; }

Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The climb goes on after a match, so the highest active canvas wins.
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* canvas = t->GameObject()->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
            root = canvas;
    return root;
}

const Canvas* Canvas::SortingCanvas() const {
    if (overrideSorting) return this;
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* canvas = t->GameObject()->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
            return canvas->SortingCanvas();
    return this;
}

void Canvas::FitToScreen() {
    RectTransform* rect = GetRectTransform();
    if (!rect || !IsActiveAndEnabled() || !IsRootCanvas() || renderMode == RenderMode::World) return;
    Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    Vector3 scale{_scaleFactor, _scaleFactor, _scaleFactor};
    Vector3 center{screen.x / 2, screen.y / 2, 0};
    if (!(rect->LocalScale() == scale)) rect->SetLocalScale(scale);
    // At factor 2 a 1920 by 1080 screen gives a size of 960 by 540 units, which the scale doubles
    // again. The centre is not divided and stays at (960, 540) pixels.
    Vector2 size = screen / _scaleFactor;
    if (!(rect->SizeDelta() == size) || !(rect->AnchoredPosition() == center.XY()) ||
        !(rect->AnchorMin() == Vector2::zero) || !(rect->AnchorMax() == Vector2::zero) ||
        !(rect->GetPivot() == Vector2{0.5f, 0.5f}))
        rect->SetPlacement(Vector2::zero, Vector2::zero, {0.5f, 0.5f}, center.XY(), size);
}

void Canvas::OnEnable() {
    UiSystem::EnsureInstalled();
    UiSystem::RegisterCanvas(this);
    FitToScreen();
    SetDirty();
}

void Canvas::OnDisable() {
    UiSystem::UnregisterCanvas(this);
    RedrawTracker::MarkChanged();
}

}  // namespace eng
