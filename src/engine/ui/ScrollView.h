// ScrollView: moves a content rectangle inside a viewport by dragging and the mouse wheel, on
// either or both axes. Past the content's edges it lets go freely (Unrestricted), stretches with
// resistance and springs back (Elastic) or stops (Clamped); after a drag the content glides on
// and slows down (inertia). The glide and the spring-back run in LateUpdate on unscaled time, so a
// paused game (timeScale 0) still scrolls. onValueChanged reports the normalised position.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventHandlers.h"

namespace eng {

class RectTransform;

class ScrollView : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // The visible area; this object's own rectangle when not set.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // About how long, in seconds, elastic content takes to spring back.
    float elasticity = 0.1f;
    bool inertia = true;
    // The fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;
    // Canvas units moved per wheel notch; 0: a third of the view per notch. Fractions of a notch
    // (touchpads) move by their fraction.
    float scrollSensitivity = 0;
    // (0, 0) is the bottom-left of the content in view, (1, 1) its top-right.
    SceneEvent<Vector2> onValueChanged;

    // Canvas units per second.
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 value) { _velocity = value; }
    // Where the view is over the content on each axis, 0..1 while within bounds.
    Vector2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 value);
    float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // Moves the content the least that brings `target` (inside it) into view, within the edges.
    void ScrollIntoView(const RectTransform& target);
    // Stops any glide.
    void StopMovement() { _velocity = Vector2::zero; }

    void OnDisable() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

private:
    struct Bounds {
        Rect view;     // the viewport's rectangle in its own space
        Rect content;  // the content in viewport space, grown to the view on axes where it is smaller
    };

    RectTransform* ViewRect() const;
    Bounds CurrentBounds() const;
    // How far the content, moved by `delta`, must move back to lie within the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    // A position of the content on the allowed axes only.
    void SetContentAnchoredPosition(Vector2 position);
    Vector2 LocalCursor(Vector2 screenPoint) const;
    // Canvas units per wheel notch on each axis.
    Vector2 WheelStep() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    // One axis of the glide or spring-back over `deltaTime`.
    void Settle(Vector2& position, Vector2 offset, int axis, float deltaTime);
    void ReportChange();

    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStartLocalCursor;
    Vector2 _contentStartPosition;
    Vector2 _previousPosition;
    bool _hasReported = false;
    Vector2 _reportedPosition;
    Bounds _reportedBounds;
};

}  // namespace eng
