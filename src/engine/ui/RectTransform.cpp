// RectTransform: rectangle computation from the parent rectangle, edits and notifications.
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"

namespace eng {
void RectTransform::set_anchorMin(Vector2 value) {
    _anchorMin = value;
    Recalculate();
}

void RectTransform::set_anchorMax(Vector2 value) {
    _anchorMax = value;
    Recalculate();
}

void RectTransform::set_pivot(Vector2 value) {
    _pivot = value;
    Recalculate();
}

void RectTransform::set_anchoredPosition(Vector2 value) {
    _anchoredPosition = value;
    Recalculate();
}

void RectTransform::set_sizeDelta(Vector2 value) {
    _sizeDelta = value;
    Recalculate();
}

Vector2 RectTransform::offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::offsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one - _pivot);
}

void RectTransform::set_offsetMin(Vector2 value) {
    Vector2 shift = value - offsetMin();
    _sizeDelta -= shift;
    _anchoredPosition += Vector2::Scale(shift, Vector2::one - _pivot);
    Recalculate();
}

void RectTransform::set_offsetMax(Vector2 value) {
    Vector2 shift = value - offsetMax();
    _sizeDelta += shift;
    _anchoredPosition += Vector2::Scale(shift, _pivot);
    Recalculate();
}

void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                 Vector2 anchoredPosition, Vector2 sizeDelta) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = pivot;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = sizeDelta;
    Recalculate();
}

void RectTransform::Stretch() {
    SetPlacement(Vector2::zero, Vector2::one, _pivot, Vector2::zero, Vector2::zero);
}

Rect RectTransform::rect() const {
    EnsureCurrent();
    return _rect;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    Matrix4x4 toWorld = localToWorldMatrix();
    return {
        toWorld.MultiplyPoint3x4({r.XMin(), r.YMin(), 0}), toWorld.MultiplyPoint3x4({r.XMin(), r.YMax(), 0}),
        toWorld.MultiplyPoint3x4({r.XMax(), r.YMax(), 0}), toWorld.MultiplyPoint3x4({r.XMax(), r.YMin(), 0})};
}

Rect RectTransform::WorldRect() const {
    auto corners = GetWorldCorners();
    Vector2 lo = corners[0].XY();
    Vector2 hi = corners[0].XY();
    for (const Vector3& corner : corners) {
        lo = Vector2::Min(lo, corner.XY());
        hi = Vector2::Max(hi, corner.XY());
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const {
    Rect r = rect();
    Vector3 local = InverseTransformPoint({point.x, point.y, 0});
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = ParentRectangle().Size();
    AxisRef(_sizeDelta, axis) =
        size - AxisValue(parentSize, axis) * (AxisValue(_anchorMax, axis) - AxisValue(_anchorMin, axis));
    Recalculate();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Axis axis = edge == Edge::Top || edge == Edge::Bottom ? Axis::Vertical : Axis::Horizontal;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    AxisRef(_anchorMin, axis) = anchor;
    AxisRef(_anchorMax, axis) = anchor;
    AxisRef(_sizeDelta, axis) = size;
    float pivot = AxisValue(_pivot, axis);
    AxisRef(_anchoredPosition, axis) = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    Recalculate();
}

RectTransform* RectTransform::parentRect() const {
    // Rectangles are read up the parent chain many times a frame; the cast is redone only when
    // the parent changes.
    if (parent() != _castParent) {
        _castParent = parent();
        _castParentRect = dynamic_cast<RectTransform*>(_castParent);
    }
    return _castParentRect;
}

void RectTransform::OnPlacementChanged() {
    if (_applying) return;
    // Someone moved the transform itself (or reparented keeping the world position): the anchored
    // position follows the new local position; otherwise the rectangle is recomputed as it stands.
    Vector3 local = localPosition();
    if (_computed && !(local == _appliedLocalPosition))
        _anchoredPosition = local.XY() - AnchorReference(ParentRectangle());
    Recalculate();
}

Rect RectTransform::ParentRectangle() const {
    RectTransform* parent = parentRect();
    return parent ? parent->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    Vector2 anchor = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return parentRect.Min() + Vector2::Scale(parentRect.Size(), anchor);
}

void RectTransform::EnsureCurrent() const {
    if (!gameObject()) return;
    Rect parentRectNow = ParentRectangle();
    if (_computed && _seenParent == parent() && _seenParentRect == parentRectNow) return;
    const_cast<RectTransform*>(this)->Recalculate();
}

void RectTransform::Recalculate() {
    if (!gameObject()) return;
    Rect parentRectNow = ParentRectangle();
    Vector2 size = Vector2::Scale(parentRectNow.Size(), _anchorMax - _anchorMin) + _sizeDelta;
    Rect newRect(-Vector2::Scale(_pivot, size), size);
    Vector2 position = AnchorReference(parentRectNow) + _anchoredPosition;

    _seenParent = parent();
    _seenParentRect = parentRectNow;
    Vector3 local{position.x, position.y, localPosition().z};
    if (!_computed || !(local == localPosition())) {
        _applying = true;
        set_localPosition(local);
        _applying = false;
    }
    _appliedLocalPosition = local;
    bool changed = !_computed || !(newRect == _rect);
    _computed = true;
    if (!changed) return;
    _rect = newRect;
    NotifyDimensionsChanged();
}

void RectTransform::NotifyDimensionsChanged() {
    std::vector<Component*> components;
    for (const auto& component : gameObject()->components()) components.push_back(component.get());
    for (Component* component : components)
        if (!component->IsDestroyed()) component->NotifyRectTransformDimensionsChange();
    for (Transform* child : std::vector<Transform*>(children()))
        if (auto* childRect = dynamic_cast<RectTransform*>(child)) childRect->Recalculate();
}

}  // namespace eng
