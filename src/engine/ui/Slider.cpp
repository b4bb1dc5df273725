// Slider: value range, pointer mapping along the track and anchor-driven fill and handle.
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Turns pointer positions and arrow-key steps into a value, and the value into anchors for the
// fill and handle. Presses and drags become a fraction of the track that is mapped onto the range,
// while keys step from the current value; both end in Set, which limits the value, redraws and
// then raises the event. Range and direction setters also redraw on their own.
constexpr float KeyStepFraction = 0.1f;

bool DragsWithLeftButton(const PointerEventData& eventData) {
    return eventData.button == PointerButton::Left;
}

}  // namespace

void Slider::SetDirection(Direction value) {
    _direction = value;
    UpdateVisuals();
}

void Slider::SetMinValue(float value) {
    _minValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    // Set returns early when the value is unchanged, yet its fraction may differ: value 5 goes
    // from 0.5 to 0.25 when the maximum grows from 10 to 20. Hence the separate redraw afterwards.
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    _wholeNumbers = value;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // Equal ends leave no span to divide by, so the fraction is 0.
    return Mathf::Approximately(_minValue, _maxValue) ? 0 : Mathf::InverseLerp(_minValue, _maxValue, _value);
}

float Slider::LerpRange(float fraction) const { return Mathf::Lerp(_minValue, _maxValue, fraction); }

float Slider::ClampValue(float value) const {
    // The ends are sorted because the minimum may be set above the maximum.
    float low = std::fmin(_minValue, _maxValue);
    float high = std::fmax(_minValue, _maxValue);
    value = Mathf::Clamp(value, low, high);
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    float clamped = ClampValue(value);
    if (clamped == _value) return;
    // Stored and drawn before the event, so a listener reading the slider sees the new value.
    _value = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    _value = ClampValue(_value);
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (DragsWithLeftButton(eventData) && IsInteractable()) SetFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
    if (DragsWithLeftButton(eventData) && IsInteractable()) SetFromPointer(eventData);
}

void Slider::OnMove(AxisEventData& eventData) {
    if (!IsInteractable()) return Selectable::OnMove(eventData);
    bool along = IsHorizontal()
                     ? eventData.moveDir == MoveDirection::Left || eventData.moveDir == MoveDirection::Right
                     : eventData.moveDir == MoveDirection::Up || eventData.moveDir == MoveDirection::Down;
    if (!along) return Selectable::OnMove(eventData);
    bool forward = eventData.moveDir == MoveDirection::Right || eventData.moveDir == MoveDirection::Up;
    // A reversed slider flips the sign: with RightToLeft, the Left key gives false != true, so +1
    // and a higher value.
    SetValue(StepFrom(forward != IsReversed() ? 1.0f : -1.0f));
    eventData.Use();
}

float Slider::StepFrom(float sign) const {
    float step = _wholeNumbers ? 1.0f : (_maxValue - _minValue) * KeyStepFraction;
    return _value + sign * step;
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    RectTransform* track = TrackRect();
    if (!track) return;
    Vector3 local = track->InverseTransformPoint(Vector3(eventData.position));
    Rect area = track->GetRect();
    // On a track spanning -80 to 80, a pointer at local x 40 gives 0.75, or 0.25 once reversed.
    float fraction = IsHorizontal() ? Mathf::InverseLerp(area.XMin(), area.XMax(), local.x)
                                    : Mathf::InverseLerp(area.YMin(), area.YMax(), local.y);
    SetNormalizedValue(IsReversed() ? 1 - fraction : fraction);
}

RectTransform* Slider::TrackRect() const {
    // Anchors are fractions of the parent rectangle, so the pointer is measured in that same
    // rectangle.
    if (RectTransform* handle = handleRect.Get()) return handle->ParentRect();
    if (RectTransform* fill = fillRect.Get()) return fill->ParentRect();
    return nullptr;
}

void Slider::UpdateVisuals() {
    float fraction = NormalizedValue();
    RectTransform::Axis axis =
        IsHorizontal() ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 anchorMin = fill->AnchorMin();
        Vector2 anchorMax = fill->AnchorMax();
        // Only the slider's own axis is written; the cross axis keeps its anchors. At 0.25 the
        // fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        AxisRef(anchorMin, axis) = IsReversed() ? 1 - fraction : 0;
        AxisRef(anchorMax, axis) = IsReversed() ? 1 : fraction;
        fill->SetAnchorMin(anchorMin);
        fill->SetAnchorMax(anchorMax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 anchorMin = handle->AnchorMin();
        Vector2 anchorMax = handle->AnchorMax();
        AxisRef(anchorMin, axis) = AxisRef(anchorMax, axis) = IsReversed() ? 1 - fraction : fraction;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

}  // namespace eng
