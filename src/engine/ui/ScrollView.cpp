// ScrollView: content bounds against the viewport, drag and wheel movement, glide and spring-back.
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Speeds below this (units per second) count as stopped.
constexpr float StopSpeed = 1;
// How quickly the drag velocity follows the measured one (per second).
constexpr float VelocityFollowRate = 10;
// Content this close to an edge (units) is at it. Positions pass through the transforms and back, so
// content at rest can read a few float steps past its edge; springing back from that noise moved it
// a few steps the other way each frame, and the screen was redrawn for ever.
constexpr float EdgeTolerance = 0.001f;
// The part of the view one wheel notch scrolls, as desktop lists do (about three lines of a page).
constexpr float WheelViewFraction = 1.0f / 3;

// Axis 0 is x and 1 is y throughout. This one returns a reference for writing, the others read
// values.
float& SlotAt(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float ValueAt(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float MinAt(const Rect& r, int axis) { return axis == 0 ? r.XMin() : r.YMin(); }
float MaxAt(const Rect& r, int axis) { return axis == 0 ? r.XMax() : r.YMax(); }
float SizeAt(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

// The distance dragged content actually moves past the edge for `overStretch` of pointer travel:
// the farther out, the less it follows.
float RubberDelta(float overStretch, float viewSize) {
    // With a view of 200 and 100 of overstretch: 100 * 0.55 / 200 = 0.275, 1 - 1 / 1.275 is about
    // 0.216, so the content moves about 43 units. The result approaches the view size but does not
    // pass it, and keeps the sign of the input.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretch);
}

// Every corner is converted, not just two opposite ones, because under rotation any of them can be
// the outermost. The result is the axis-aligned box around them in the other rectangle's space.
Rect BoundsInSpaceOf(const RectTransform& rect, const RectTransform& space) {
    Vector2 min{Mathf::Infinity, Mathf::Infinity};
    Vector2 max{-Mathf::Infinity, -Mathf::Infinity};
    for (const Vector3& corner : rect.GetWorldCorners()) {
        Vector2 local = space.InverseTransformPoint(corner).XY();
        min = Vector2::Min(min, local);
        max = Vector2::Max(max, local);
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

bool SameRect(const Rect& a, const Rect& b) { return a.Min() == b.Min() && a.Max() == b.Max(); }

}  // namespace

// Null when no viewport is set and this object's transform is not a RectTransform, so callers
// check it.
RectTransform* ScrollView::ViewRect() const {
    if (RectTransform* view = viewport.Get()) return view;
    return dynamic_cast<RectTransform*>(GetTransform());
}

// Both rectangles are in viewport space, which lets the rest of the class compare them directly.
// Without a view or content it returns default bounds.
ScrollView::Bounds ScrollView::CurrentBounds() const {
    RectTransform* view = ViewRect();
    RectTransform* moving = content.Get();
    if (!view || !moving) return {};
    Bounds bounds{view->GetRect(), BoundsInSpaceOf(*moving, *view)};
    // Content smaller than the view is treated as filling it, placed around the content's pivot.
    for (int axis = 0; axis < 2; ++axis) {
        // The growth is split by the pivot. With a view 200 high, content 80 high and pivot y 1,
        // the excess of 120 all goes below and the top edge stays; with pivot 0.5, 60 goes to each
        // side.
        float excess = SizeAt(bounds.view, axis) - SizeAt(bounds.content, axis);
        if (excess <= 0) continue;
        float pivot = ValueAt(moving->GetPivot(), axis);
        float min = MinAt(bounds.content, axis) - excess * pivot;
        float size = SizeAt(bounds.view, axis);
        if (axis == 0)
            bounds.content = Rect(min, bounds.content.y, size, bounds.content.height);
        else
            bounds.content = Rect(bounds.content.x, min, bounds.content.width, size);
    }
    return bounds;
}

// For a view of 0..200 and content of -50..300, a delta of 80 puts the lower edge at 30 and gives
// -30; a delta of -150 puts the upper edge at 150 and gives 50.
Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    // Unrestricted content has no edges to return to, so it never gets a correction and never
    // springs back.
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds bounds = CurrentBounds();
    const bool allowed[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!allowed[axis]) continue;
        float min = MinAt(bounds.content, axis) + ValueAt(delta, axis);
        float max = MaxAt(bounds.content, axis) + ValueAt(delta, axis);
        // Only one side is corrected per axis: CurrentBounds has made the content at least as
        // large as the view, so a gap is expected at one end at most.
        if (min > MinAt(bounds.view, axis) + EdgeTolerance)
            SlotAt(offset, axis) = MinAt(bounds.view, axis) - min;
        else if (max < MaxAt(bounds.view, axis) - EdgeTolerance)
            SlotAt(offset, axis) = MaxAt(bounds.view, axis) - max;
    }
    return offset;
}

// A locked axis keeps its present coordinate whatever the caller worked out for it. Nothing is
// written when the position is unchanged, so resting content leaves its transform alone.
void ScrollView::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* moving = content.Get();
    if (!moving) return;
    Vector2 current = moving->AnchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (!(position == current)) moving->SetAnchoredPosition(position);
}

// Working in the viewport's space makes a drag follow the pointer under canvas scaling. Without a
// view the screen point is used as it is.
Vector2 ScrollView::LocalCursor(Vector2 screenPoint) const {
    RectTransform* view = ViewRect();
    return view ? view->InverseTransformPoint(Vector3(screenPoint)).XY() : screenPoint;
}

// The share of the hidden length lying before the view. For a view of 0..200 and content of
// -75..225, 100 is hidden and 75 lies before the start, giving 0.75. Content pulled past an edge
// gives values outside 0..1.
float ScrollView::NormalizedPosition(int axis) const {
    Bounds bounds = CurrentBounds();
    float hidden = SizeAt(bounds.content, axis) - SizeAt(bounds.view, axis);
    float fromStart = MinAt(bounds.view, axis) - MinAt(bounds.content, axis);
    // With nothing hidden there is no length to divide by, so the answer is one end or the other,
    // depending on which way the content is displaced.
    if (hidden <= 0) return fromStart > 0 ? 1.0f : 0.0f;
    return fromStart / hidden;
}

void ScrollView::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// The inverse of NormalizedPosition. With the view at 0..200 and content at -75..225, a value of
// 0.25 wants the lower edge at -25, so the content moves by 50. It writes the position directly,
// so it also works on an axis locked for dragging, and values outside 0..1 are not clamped.
void ScrollView::SetNormalizedPosition(float value, int axis) {
    RectTransform* moving = content.Get();
    if (!moving) return;
    Bounds bounds = CurrentBounds();
    float hidden = SizeAt(bounds.content, axis) - SizeAt(bounds.view, axis);
    float wantedMin = MinAt(bounds.view, axis) - value * hidden;
    Vector2 position = moving->AnchoredPosition();
    SlotAt(position, axis) += wantedMin - MinAt(bounds.content, axis);
    moving->SetAnchoredPosition(position);
    // Otherwise a running glide would carry the content away from the position just set.
    SlotAt(_velocity, axis) = 0;
}

void ScrollView::OnDisable() {
    // Later OnDrag calls are ignored until a new OnBeginDrag, even if the button is still held on
    // re-enabling.
    _dragging = false;
    _velocity = Vector2::zero;
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Pressing on gliding content catches it, before any drag has begun.
    if (eventData.button == PointerButton::Left) _velocity = Vector2::zero;
}

void ScrollView::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !content) return;
    // The cursor and content positions are fixed once here. OnDrag computes from these two, not
    // from the previous event, so edge corrections and rounding do not add up over a long drag.
    _pointerStartLocalCursor = LocalCursor(eventData.position);
    _contentStartPosition = content->AnchoredPosition();
    _dragging = true;
}

void ScrollView::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerButton::Left || !content) return;
    Vector2 position = _contentStartPosition + LocalCursor(eventData.position) - _pointerStartLocalCursor;
    // CalculateOffset expects a movement from where the content is now, while `position` is
    // absolute, hence the subtraction.
    Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // This puts the content exactly on the edge, which is the final answer for Clamped. Elastic
    // then lets part of the overstretch back out below.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds bounds = CurrentBounds();
        for (int axis = 0; axis < 2; ++axis) {
            float over = ValueAt(offset, axis);
            // The offset points back inside, so subtracting the rubber distance moves outward
            // again: an offset of -100 in a view of 200 ends about 43 past the edge.
            if (over != 0) SlotAt(position, axis) -= RubberDelta(over, SizeAt(bounds.view, axis));
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& eventData) {
    // The velocity gathered during the drag is kept, and LateUpdate turns it into the glide.
    if (eventData.button == PointerButton::Left) _dragging = false;
}

void ScrollView::OnScroll(PointerEventData& eventData) {
    if (!content) return;
    // The wheel turned away from the user (positive) brings the content above into view.
    Vector2 notches{eventData.scrollDelta.x, -eventData.scrollDelta.y};
    const bool wheelIsVertical = std::fabs(notches.y) >= std::fabs(notches.x);
    // A row that only scrolls sideways leaves the vertical wheel to the list it sits in.
    if (horizontal && !vertical && wheelIsVertical) {
        Transform* parent = GetTransform()->Parent();
        if (auto* outer = parent ? parent->GameObject()->GetComponentInParent<ScrollView>() : nullptr) {
            outer->OnScroll(eventData);
            return;
        }
    }
    // A single-axis view takes the stronger wheel axis as its own.
    if (vertical && !horizontal) notches = {0, wheelIsVertical ? notches.y : notches.x};
    if (horizontal && !vertical) notches = {wheelIsVertical ? notches.y : notches.x, 0};
    const Vector2 step = WheelStep();
    Vector2 position = content->AnchoredPosition() + Vector2{notches.x * step.x, notches.y * step.y};
    // The wheel stops at the edges rather than stretching past them.
    if (movementType != MovementType::Unrestricted)
        position += CalculateOffset(position - content->AnchoredPosition());
    _velocity = Vector2::zero;
    SetContentAnchoredPosition(position);
    eventData.Use();
}

Vector2 ScrollView::WheelStep() const {
    if (scrollSensitivity > 0) return {scrollSensitivity, scrollSensitivity};
    return CurrentBounds().view.Size() * WheelViewFraction;
}

void ScrollView::ScrollIntoView(const RectTransform& target) {
    RectTransform* view = ViewRect();
    if (!view || !content || view->GetRect().width <= 0) return;
    const Rect shown = view->WorldRect();
    const Rect wanted = target.WorldRect();
    const float worldPerUnit = shown.width / view->GetRect().width;
    Vector2 shift;
    for (int axis = 0; axis < 2; ++axis) {
        const float low = MinAt(shown, axis) - MinAt(wanted, axis);   // > 0: out past the low edge
        const float high = MaxAt(shown, axis) - MaxAt(wanted, axis);  // < 0: out past the high edge
        // Reading starts at the top and at the left: that edge wins when the target does not fit.
        const bool startOut = axis == 1 ? high < 0 : low > 0;
        const bool endOut = axis == 1 ? low > 0 : high < 0;
        if (startOut || SizeAt(wanted, axis) > SizeAt(shown, axis))
            SlotAt(shift, axis) = axis == 1 ? high : low;
        else if (endOut)
            SlotAt(shift, axis) = axis == 1 ? low : high;
    }
    if (shift == Vector2::zero) return;
    Vector2 position = content->AnchoredPosition() + shift / worldPerUnit;
    if (movementType != MovementType::Unrestricted)
        position += CalculateOffset(position - content->AnchoredPosition());
    _velocity = Vector2::zero;
    SetContentAnchoredPosition(position);
}

// Moves released content first, then measures a drag, then reports, so listeners get this frame's
// final position.
void ScrollView::LateUpdate() {
    RectTransform* moving = content.Get();
    if (!moving) return;
    float deltaTime = Time::unscaledDeltaTime;
    Vector2 offset = CalculateOffset(Vector2::zero);
    // A zero frame time is excluded because the drag branch below divides by it and a glide would
    // have nothing to advance. Content at rest within its edges skips the work entirely.
    if (!_dragging && deltaTime > 0 && (!(offset == Vector2::zero) || !(_velocity == Vector2::zero))) {
        Vector2 position = moving->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) Settle(position, offset, axis, deltaTime);
        // A glide step can overshoot the edge within one frame, so the result is pulled back
        // before it is applied.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - moving->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && deltaTime > 0) {
        Vector2 measured = (moving->AnchoredPosition() - _previousPosition) / deltaTime;
        // The measured speed is blended in rather than taken over, so one jerky frame does not
        // decide the glide. At 0.02 s per frame the blend factor is 0.2.
        _velocity = Vector2::Lerp(_velocity, measured, deltaTime * VelocityFollowRate);
    }
    // Recorded on frames without a drag too, so the first frame of a drag measures only that
    // frame's movement.
    _previousPosition = moving->AnchoredPosition();
    ReportChange();
}

void ScrollView::Settle(Vector2& position, Vector2 offset, int axis, float deltaTime) {
    // A reference into _velocity, so the speed left here carries over to the next frame.
    float& speed = SlotAt(_velocity, axis);
    // Past the edge the spring replaces the glide and starts from its speed. Clamped content with
    // an offset takes the other branches and is corrected by LateUpdate.
    if (movementType == MovementType::Elastic && ValueAt(offset, axis) != 0) {
        float current = ValueAt(position, axis);
        SlotAt(position, axis) = Mathf::SmoothDamp(current, current + ValueAt(offset, axis), speed,
                                                   elasticity, Mathf::Infinity, deltaTime);
        if (std::fabs(speed) < StopSpeed) speed = 0;
    } else if (inertia) {
        // The power of the frame time makes slowing independent of the frame rate: at 0.135, a
        // speed of 1000 is about 367 after half a second, in however many steps.
        speed *= std::pow(decelerationRate, deltaTime);
        if (std::fabs(speed) < StopSpeed) speed = 0;
        SlotAt(position, axis) += speed * deltaTime;
    } else {
        // Without inertia a speed set through SetVelocity or left from earlier is discarded, not
        // applied.
        speed = 0;
    }
}

// Needs content to be set, which LateUpdate has checked. Resizing the view or content counts as a
// change too, since it alters the normalised position even when the content stays put.
void ScrollView::ReportChange() {
    Bounds bounds = CurrentBounds();
    Vector2 position = content->AnchoredPosition();
    bool changed = !_hasReported || !(position == _reportedPosition) ||
                   !SameRect(bounds.view, _reportedBounds.view) ||
                   !SameRect(bounds.content, _reportedBounds.content);
    if (!changed) return;
    // The first call only records a starting point, so listeners are not told of the initial
    // layout.
    bool first = !_hasReported;
    _hasReported = true;
    _reportedPosition = position;
    // Stored before the listeners run, so a listener that moves the content is compared with this
    // report on the next LateUpdate.
    _reportedBounds = bounds;
    if (!first) onValueChanged.Invoke(NormalizedPosition());
}

}  // namespace eng
