// Slider: a selectable that picks a value between minValue and MaxValue (optionally whole numbers)
// by a press or a drag along its handle's parent rectangle, or the arrow keys; it places its fill
// and handle rectangles through their anchors and raises onValueChanged on changes.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class RectTransform;

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // The fill stretches from the start edge to the value; the handle sits at the value.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SceneEvent<float> onValueChanged;

    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction value);
    float MinValue() const { return _minValue; }
    void SetMinValue(float value);
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool value);

    // Always within the range (and whole when wholeNumbers is on).
    float GetValue() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value as a fraction 0..1 of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float value) { SetValue(LerpRange(value)); }

    void OnEnable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

private:
    bool IsHorizontal() const {
        return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft;
    }
    bool IsReversed() const {
        return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    }
    float LerpRange(float fraction) const;
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    // Moves the value to where the pointer is along the track.
    void SetFromPointer(const PointerEventData& eventData);
    // The rectangle the value maps onto: the handle's parent, else the fill's parent.
    RectTransform* TrackRect() const;
    // The value one arrow-key step further in `sign` (+1 or -1) along the slider's own axis.
    float StepFrom(float sign) const;
    void UpdateVisuals();

    Direction _direction = Direction::LeftToRight;
    float _minValue = 0;
    float _maxValue = 1;
    bool _wholeNumbers = false;
    float _value = 0;
};

}  // namespace eng
