// Canvas: root lookup, sorting and screen fitting.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RedrawTracker.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Canvas::set_scaleFactor(float value) {
    _scaleFactor = std::max(value, 0.0001f);
    FitToScreen();
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled())
            root = canvas;
    return root;
}

const Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting) return this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled())
            return canvas->sortingCanvas();
    return this;
}

void Canvas::FitToScreen() {
    RectTransform* rect = rectTransform();
    if (!rect || !isActiveAndEnabled() || !isRootCanvas() || renderMode == RenderMode::World) return;
    Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    Vector3 scale{_scaleFactor, _scaleFactor, _scaleFactor};
    Vector3 center{screen.x / 2, screen.y / 2, 0};
    if (!(rect->localScale() == scale)) rect->set_localScale(scale);
    Vector2 size = screen / _scaleFactor;
    if (!(rect->sizeDelta() == size) || !(rect->anchoredPosition() == center.XY()) ||
        !(rect->anchorMin() == Vector2::zero) || !(rect->anchorMax() == Vector2::zero) ||
        !(rect->pivot() == Vector2{0.5f, 0.5f}))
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
