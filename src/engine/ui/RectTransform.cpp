// RectTransform: rectangle computation from the parent rectangle, edits and notifications.
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"

namespace eng {
// Derives a rectangle and a local position from the anchors, pivot, anchored position and size
// delta, measured against the parent's rectangle. Setters store their value and recalculate at
// once; reads first check whether the parent or its rectangle differs from what was last seen.
// Recalculate places the transform, then tells the components and the child rectangles if its own
// rectangle changed. A move made directly on the transform comes back through OnPlacementChanged
// and is folded into the anchored position.
void RectTransform::SetAnchorMin(Vector2 value) {
    _anchorMin = value;
    Recalculate();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    _anchorMax = value;
    Recalculate();
}

void RectTransform::SetPivot(Vector2 value) {
    _pivot = value;
    Recalculate();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    _anchoredPosition = value;
    Recalculate();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    _sizeDelta = value;
    Recalculate();
}

Vector2 RectTransform::OffsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::OffsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one - _pivot);
}

// Moves the min corner and keeps the max corner. With size 100, pivot 0.5 and position 0, going
// from -50 to -30 shifts by 20: the size becomes 80, the position 10, and the max offset stays 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 shift = value - OffsetMin();
    _sizeDelta -= shift;
    _anchoredPosition += Vector2::Scale(shift, Vector2::one - _pivot);
    Recalculate();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 shift = value - OffsetMax();
    _sizeDelta += shift;
    // Scaling by the pivot, not by its complement, is what keeps the min corner still here.
    _anchoredPosition += Vector2::Scale(shift, _pivot);
    Recalculate();
}

// Stores all five values before recalculating, so listeners never see a half-applied placement.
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

Rect RectTransform::GetRect() const {
    EnsureCurrent();
    return _rect;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = GetRect();
    Matrix4x4 toWorld = LocalToWorldMatrix();
    return {
        toWorld.MultiplyPoint3x4({r.XMin(), r.YMin(), 0}), toWorld.MultiplyPoint3x4({r.XMin(), r.YMax(), 0}),
        toWorld.MultiplyPoint3x4({r.XMax(), r.YMax(), 0}), toWorld.MultiplyPoint3x4({r.XMax(), r.YMin(), 0})};
}

Rect RectTransform::WorldRect() const {
    auto corners = GetWorldCorners();
    Vector2 lo = corners[0].XY();
    Vector2 hi = corners[0].XY();
    for (const Vector3& corner : corners) {
        // On a rotated rectangle any corner can be the extreme one, so the result is the enclosing
        // upright box.
        lo = Vector2::Min(lo, corner.XY());
        hi = Vector2::Max(hi, corner.XY());
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const {
    Rect r = GetRect();
    // Testing in local space takes rotation and scale into account; points on the edges count as
    // inside.
    Vector3 local = InverseTransformPoint({point.x, point.y, 0});
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = ParentRectangle().Size();
    // The anchors already contribute part of the size: in a parent 200 wide with anchors 0.25 and
    // 0.75, a size of 150 needs a delta of 50.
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
    // From the right edge with inset 10, size 100 and pivot 0.5 the position is -60, which puts
    // the right side at -10.
    AxisRef(_anchoredPosition, axis) = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    Recalculate();
}

RectTransform* RectTransform::ParentRect() const {
    // Rectangles are read up the parent chain many times a frame; the cast is redone only when
    // the parent changes.
    if (Parent() != _castParent) {
        _castParent = Parent();
        _castParentRect = dynamic_cast<RectTransform*>(_castParent);
    }
    return _castParentRect;
}

void RectTransform::OnPlacementChanged() {
    // Recalculate's own write of the local position must not be taken for an outside move.
    if (_applying) return;
    // Someone moved the transform itself (or reparented keeping the world position): the anchored
    // position follows the new local position; otherwise the rectangle is recomputed as it stands.
    Vector3 local = LocalPosition();
    if (_computed && !(local == _appliedLocalPosition))
        _anchoredPosition = local.XY() - AnchorReference(ParentRectangle());
    Recalculate();
}

Rect RectTransform::ParentRectangle() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->GetRect() : Rect{};
}

// The point in the parent that the anchored position is measured from: the pivot's share of the
// way between the anchors. Anchors 0 and 1 with pivot 0.5 give the parent's middle.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    Vector2 anchor = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return parentRect.Min() + Vector2::Scale(parentRect.Size(), anchor);
}

void RectTransform::EnsureCurrent() const {
    if (!GameObject()) return;
    // Asking for the parent's rectangle brings the ancestors up to date first.
    Rect parentRectNow = ParentRectangle();
    if (_computed && _seenParent == Parent() && _seenParentRect == parentRectNow) return;
    const_cast<RectTransform*>(this)->Recalculate();
}

void RectTransform::Recalculate() {
    if (!GameObject()) return;
    Rect parentRectNow = ParentRectangle();
    Vector2 size = Vector2::Scale(parentRectNow.Size(), _anchorMax - _anchorMin) + _sizeDelta;
    // The pivot is the local origin: size 100 with pivot 0.25 spans -25 to 75.
    Rect newRect(-Vector2::Scale(_pivot, size), size);
    Vector2 position = AnchorReference(parentRectNow) + _anchoredPosition;

    _seenParent = Parent();
    _seenParentRect = parentRectNow;
    Vector3 local{position.x, position.y, LocalPosition().z};
    if (!_computed || !(local == LocalPosition())) {
        _applying = true;
        SetLocalPosition(local);
        _applying = false;
    }
    _appliedLocalPosition = local;
    bool changed = !_computed || !(newRect == _rect);
    _computed = true;
    // A change of position alone stops here, because children are placed relative to this
    // rectangle, which is unchanged.
    if (!changed) return;
    _rect = newRect;
    NotifyDimensionsChanged();
}

void RectTransform::NotifyDimensionsChanged() {
    // Handlers may add or remove components or children, so both loops run over copies.
    std::vector<Component*> components;
    for (const auto& component : GameObject()->Components()) components.push_back(component.get());
    for (Component* component : components)
        if (!component->IsDestroyed()) component->NotifyRectTransformDimensionsChange();
    for (Transform* child : std::vector<Transform*>(Children()))
        if (auto* childRect = dynamic_cast<RectTransform*>(child)) childRect->Recalculate();
}

}  // namespace eng
