// Event data passed to UI handlers: the raycast hit, pointer state (press, drag, click) and the
// direction of a navigation move.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace eng {

struct RaycastResult {
    Ref<SceneObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0;  // position in draw order; higher is drawn later (on top)
    Vector2 screenPosition;
    bool IsValid() const { return gameObject.Get() != nullptr; }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    // A handler that consumed the event may mark it used.
    bool used = false;
    void Use() { used = true; }
};

enum class PointerButton { Left, Right, Middle };

class PointerEventData : public BaseEventData {
public:
    int pointerId = -1;  // the mouse's buttons are -1, -2, -3; touches their finger id
    PointerButton button = PointerButton::Left;
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;     // the object that got the down (or the click handler)
    Ref<SceneObject> rawPointerPress;  // the object under the pointer at the down
    Ref<SceneObject> pointerDrag;      // the drag handler found at the down
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
public:
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace eng
