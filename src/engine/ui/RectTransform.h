// RectTransform: the placement of a UI object as a rectangle relative to its parent's rectangle —
// anchors (fractions of the parent), a GetPivot (fraction of itself), an anchored position and a size
// delta — with the derived local rectangle and world corners. A change of the rectangle notifies
// OnRectTransformDimensionsChange on this object's behaviours and recomputes the children.
#pragma once

#include <array>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace eng {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    RectTransform(const RectTransform& other) = default;

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value);
    Vector2 GetPivot() const { return _pivot; }
    void SetPivot(Vector2 value);
    // Position of the pivot relative to the anchors' reference point.
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value);
    // Size minus the size the anchors span in the parent.
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value);
    // Lower-left corner relative to the lower-left anchor, upper-right relative to the upper-right one.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 value);
    // Sets all four anchors, offsets and pivot in one change.
    void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                      Vector2 sizeDelta);
    // Fills the parent exactly (anchors 0..1, zero offsets).
    void Stretch();

    // The rectangle in local space: the pivot is at the origin.
    Rect GetRect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right. For screen-space
    // canvases the world space is screen pixels, origin bottom-left.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    // True when the world point (x, y) falls inside the rectangle, rotation and scale included.
    bool ContainsWorldPoint(Vector2 point) const;

    // Changes sizeDelta so that the size along `axis` becomes `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent as a RectTransform, or null.
    RectTransform* ParentRect() const;

protected:
    void OnPlacementChanged() override;

private:
    Rect ParentRectangle() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    // Brings the rectangle and local position up to date when the parent moved on since.
    void EnsureCurrent() const;
    // Recomputes from the parent; notifies and recomputes the children when the rectangle changed.
    void Recalculate();
    void NotifyDimensionsChanged();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
    Rect _rect{-50, -50, 100, 100};
    bool _computed = false;
    bool _applying = false;
    const Transform* _seenParent = nullptr;
    Rect _seenParentRect;
    Vector3 _appliedLocalPosition;
    mutable Transform* _castParent = nullptr;
    mutable RectTransform* _castParentRect = nullptr;
};

// One coordinate of a vector by axis.
inline float AxisValue(Vector2 v, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal ? v.x : v.y;
}
inline float& AxisRef(Vector2& v, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal ? v.x : v.y;
}

}  // namespace eng
