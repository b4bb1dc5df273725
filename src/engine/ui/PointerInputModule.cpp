// PointerInputModule: pointer and key processing into UI events.
#include "engine/ui/PointerInputModule.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/KeyboardNavigation.h"
#include "engine/ui/Selectable.h"

namespace eng {
namespace {

// Turns the input state into UI events, one Process call at a time. The selected object gets its
// update first, then touches or the mouse run through ProcessPointer, and keys come last. A
// PointerEventData record per pointer id stays in _pointers between calls, carrying the hovered,
// pressed and dragged objects from press to release. The selection is held by the EventSystem and
// shared by both paths: a press can clear it, while Tab and the arrows move it and show the focus
// ring, which the next press hides.
constexpr double DoubleClickSeconds = 0.3;
// ProcessArrows handles the keys in this order when several go down together.
constexpr std::pair<KeyCode, MoveDirection> Arrows[] = {{KeyCode::LeftArrow, MoveDirection::Left},
                                                        {KeyCode::UpArrow, MoveDirection::Up},
                                                        {KeyCode::RightArrow, MoveDirection::Right},
                                                        {KeyCode::DownArrow, MoveDirection::Down}};
// How far apart (screen pixels) two presses of a double click or a double tap may land.
constexpr float DoubleClickSlop = 30;

// The walk starts at `a` itself, so the result may be one of the two objects. Null, for a missing
// object or separate trees, makes HandleEnterExit go all the way to the root.
SceneObject* CommonAncestor(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->GetTransform(); t; t = t->Parent())
        if (b->GetTransform()->IsChildOf(t)) return t->GameObject();
    return nullptr;
}

}  // namespace

// The selected object is updated before the pointers run, so it handles its input before a press
// can take the selection away. Mouse records are left untouched while there are touches.
void PointerInputModule::Process() {
    EventSystem* system = EventSystem::Current();
    if (!system) return;
    BaseEventData updateData;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(
        system->CurrentSelectedGameObject(),
        [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(updateData); });
    if (Input::TouchCount() > 0)
        ProcessTouches(*system);
    else
        ProcessMouse(*system);
    ProcessKeys(*system);
}

// The mouse buttons use ids -1, -2 and -3; a touch uses its finger id and is found only until that
// finger lifts. The result points into _pointers, so it must not be kept past the erase of that
// entry.
const PointerEventData* PointerInputModule::GetPointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void PointerInputModule::ProcessTouches(EventSystem& system) {
    for (int i = 0; i < Input::TouchCount(); ++i) {
        Touch touch = Input::GetTouch(i);
        bool pressed = touch.phase == TouchPhase::Began;
        bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // Creates a fresh record the first time a finger id is seen.
        PointerEventData& data = _pointers[touch.fingerId];
        data.pointerId = touch.fingerId;
        auto hits = system.RaycastAll(touch.position);
        // With hover tracking off, a finger enters objects only where it lands; sliding onto
        // others sends them no enter.
        ProcessPointer(data, touch.position, hits.empty() ? RaycastResult{} : hits.front(), pressed, released,
                       false, system);
        // A lifted finger hovers over nothing, so everything it entered gets its exit. The erase
        // must come last because `data` refers to the erased entry.
        if (released) {
            HandleEnterExit(data, nullptr);
            _pointers.erase(touch.fingerId);
        }
    }
}

void PointerInputModule::ProcessMouse(EventSystem& system) {
    constexpr PointerButton buttons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
    Vector2 position = Input::MousePosition();
    // The three buttons share the pointer position, so one raycast serves them all.
    auto hits = system.RaycastAll(position);
    RaycastResult hit = hits.empty() ? RaycastResult{} : hits.front();
    for (int b = 0; b < 3; ++b) {
        PointerEventData& data = _pointers[-1 - b];
        data.pointerId = -1 - b;
        data.button = buttons[b];
        // Only the left button's record follows hover on every call; otherwise moving the mouse
        // would send each enter and exit three times.
        ProcessPointer(data, position, hit, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), b == 0,
                       system);
    }
    PointerEventData& left = _pointers[-1];
    // Scrolling travels on the left button's record, whose raycast was refreshed in the loop
    // above, and goes to a handler at or above the object under the pointer.
    left.scrollDelta = Input::MouseScrollDelta();
    if (left.scrollDelta.SqrMagnitude() > 0)
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject.Get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(left); });
}

void PointerInputModule::ProcessKeys(EventSystem& system) {
    SceneObject* selected = system.CurrentSelectedGameObject();
    // Dropped before any key is looked at, so a hidden object cannot receive submit, cancel or
    // moves.
    if (selected && !selected->ActiveInHierarchy()) {
        system.SetSelectedGameObject(nullptr);
        selected = nullptr;
    }
    // An object that captures the keyboard keeps all the keys below to itself, Tab and Escape
    // included.
    if (ExecuteEvents::CanHandle<IKeyboardCaptureHandler>(selected)) return;
    // A covered selection stays selected but is treated as absent by the keys: Tab starts from the
    // end of the order, and Return and Space do not reach it.
    const bool covered = selected && !IsReachableSelection(selected);
    if (Input::GetKeyDown(KeyCode::Tab)) {
        Focus(system,
              KeyboardNavigation::Next(covered ? nullptr : selected, Input::GetKey(KeyCode::LeftShift)));
        return;
    }
    BaseEventData data;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // The frontmost screen or dialog is the one holding the focus, or else its first control.
        SceneObject* from = covered || !selected ? FirstReachable() : selected;
        ExecuteEvents::ExecuteHierarchy<ICancelHandler>(from, [&](ICancelHandler& h) { h.OnCancel(data); });
        return;
    }
    if (!selected || covered) {
        // The first arrow press only places the focus; moving needs a reachable selection to start
        // from.
        if (AnyArrowDown() && system.sendNavigationEvents) Focus(system, KeyboardNavigation::ArrowStart());
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space))
        ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    // A submit handler may have changed the selection, so ProcessArrows reads it again from the
    // system and does not take `selected`.
    if (system.sendNavigationEvents) ProcessArrows(system);
}

void PointerInputModule::ProcessArrows(EventSystem& system) {
    for (auto [key, direction] : Arrows) {
        if (!Input::GetKeyDown(key)) continue;
        SceneObject* before = system.CurrentSelectedGameObject();
        AxisEventData move;
        move.moveDir = direction;
        ExecuteEvents::Execute<IMoveHandler>(before, [&](IMoveHandler& h) { h.OnMove(move); });
        // A handler may use the move without changing the selection; the ring and scrolling follow
        // only when focus really went to another object.
        if (SceneObject* after = system.CurrentSelectedGameObject(); after && after != before)
            ShowFocus(*after);
    }
}

bool PointerInputModule::AnyArrowDown() {
    return std::ranges::any_of(Arrows, [](const auto& arrow) { return Input::GetKeyDown(arrow.first); });
}

// An object without a Selectable has nothing to test and counts as reachable. `selected` must not
// be null.
bool PointerInputModule::IsReachableSelection(SceneObject* selected) {
    auto* selectable = selected->GetComponent<Selectable>();
    return !selectable || KeyboardNavigation::IsReachable(*selectable);
}

SceneObject* PointerInputModule::FirstReachable() {
    Selectable* first = KeyboardNavigation::Next(nullptr, false);
    return first ? first->GameObject() : nullptr;
}

// Next and ArrowStart give null when nothing is reachable; the selection then stays as it was.
void PointerInputModule::Focus(EventSystem& system, Selectable* next) {
    if (!next) return;
    system.SetSelectedGameObject(next->GameObject());
    ShowFocus(*next->GameObject());
}

void PointerInputModule::ShowFocus(SceneObject& focused) {
    KeyboardNavigation::BringIntoView(focused);
    // The ring is made under this module when keyboard focus is first shown, then reused.
    if (!_ring) _ring = FocusRing::Create(GetTransform());
    _ring->Follow(&focused);
}

void PointerInputModule::ProcessPointer(PointerEventData& data, Vector2 position, const RaycastResult& hit,
                                        bool pressed, bool released, bool tracksHover, EventSystem& system) {
    // Must run before the position is overwritten: moving from (100, 50) to (104, 50) gives (4,
    // 0). A press gives zero, since a new touch record has no earlier position to measure from.
    data.delta = pressed ? Vector2::zero : position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = hit;
    if (tracksHover || pressed) HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
    // The press goes first because it chooses the pointerDrag that ProcessDrag reads. On release
    // that has already been cleared.
    ProcessPress(system, data, pressed, released);
    if (!released) ProcessDrag(system, data);
}

void PointerInputModule::ProcessPress(EventSystem& system, PointerEventData& data, bool pressed,
                                      bool released) {
    SceneObject* current = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        // The pointer took over: the focus outline is for the keyboard.
        if (_ring) _ring->Follow(nullptr);
        data.eligibleForClick = true;
        data.dragging = false;
        // Reset before OnInitializePotentialDrag is sent, so a handler that turns the threshold
        // off there does so for this press only.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Compares the object that handles selection, not the one hit, so pressing a label inside
        // the selected button keeps the button selected. It runs before the down event, whose
        // handlers may select something again.
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != system.CurrentSelectedGameObject())
            system.SetSelectedGameObject(nullptr);
        // The handlers of the down see the count of this press.
        SceneObject* press = ExecuteEvents::GetEventHandler<IPointerDownHandler>(current);
        // An object that handles only clicks still has to be recorded as the pressed one, or
        // Release could not match it.
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        CountClick(data, press);
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        data.pointerPress = press;
        data.rawPointerPress = current;
        // This may be a different object from the pressed one, such as a scrolling area around a
        // button; ProcessDrag decides between them once the pointer moves.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            data.pointerDrag.Get(),
            [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    // Not an else: a press and release seen in the same call both run, so a very quick tap still
    // clicks.
    if (released) Release(data);
}

void PointerInputModule::CountClick(PointerEventData& data, SceneObject* press) {
    // A touch's pointer ends with its finger, and the next finger may get another id: all touches
    // share one record, each mouse button has its own.
    LastPress& last = _lastPresses[data.pointerId < 0 ? data.pointerId : 0];
    const double now = Time::unscaledTime;
    // Presses 0.25 s apart and offset by (12, 16) count as 2, since 144 + 256 = 400 is under 900.
    // An offset of (18, 24) gives exactly 900 and starts again at 1. Each press is compared with
    // the one just before it, so a quick third gives 3.
    const bool again = press && press == last.target.Get() && now - last.time < DoubleClickSeconds &&
                       (data.position - last.position).SqrMagnitude() < DoubleClickSlop * DoubleClickSlop;
    data.clickCount = again ? last.count + 1 : 1;
    data.clickTime = now;
    // Stored even when nothing was pressed, so a press on empty space between two others breaks
    // the sequence.
    last = {press, now, data.position, data.clickCount};
}

void PointerInputModule::Release(PointerEventData& data) {
    SceneObject* current = data.pointerCurrentRaycast.gameObject.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the handler under the pointer now to be the one pressed; releasing elsewhere
    // sends only the up event.
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (data.pointerPress.Get() && data.pointerPress == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(
            clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    else if (data.pointerDrag.Get() && data.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
    // End of drag follows the drop, so drop handlers run before the dragged object winds up. The
    // fields are cleared only afterwards, since both events read them.
    if (data.pointerDrag.Get() && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void PointerInputModule::ProcessDrag(EventSystem& system, PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.Get();
    // A pointer that rests sends no drag events, even in the middle of a drag.
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        // Squared lengths avoid a root. With a threshold of 10, an offset of (6, 7) gives 85 and
        // waits, while (6, 8) gives 100 and starts the drag.
        float threshold = static_cast<float>(system.pixelDragThreshold);
        if (data.useDragThreshold &&
            (data.pressPosition - data.position).SqrMagnitude() < threshold * threshold)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // Once another object takes the drag, the pressed one gets its up event and loses the click,
    // so scrolling a list by one of its buttons does not press it. Clearing pointerPress makes
    // this happen once. When both are the same object, the press stays.
    if (data.pointerPress.Get() && data.pointerPress != data.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void PointerInputModule::HandleEnterExit(PointerEventData& data, SceneObject* newEnter) {
    SceneObject* old = data.pointerEnter.Get();
    if (old == newEnter) return;
    // Objects containing both the old and the new target get no event. Moving between labels in
    // two buttons of one panel exits the first label and button and enters the second pair, while
    // the panel hears nothing.
    SceneObject* common = CommonAncestor(old, newEnter);
    for (Transform* t = old ? old->GetTransform() : nullptr; t && t->GameObject() != common; t = t->Parent())
        ExecuteEvents::Execute<IPointerExitHandler>(t->GameObject(),
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // Changed between the two loops, so exit handlers still see the old target and enter handlers
    // the new one.
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter ? newEnter->GetTransform() : nullptr; t && t->GameObject() != common;
         t = t->Parent())
        ExecuteEvents::Execute<IPointerEnterHandler>(
            t->GameObject(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

}  // namespace eng
