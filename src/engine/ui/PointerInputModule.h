// PointerInputModule: turns touches (pointer id = finger id), the mouse (pointers -1, -2, -3 for
// its buttons; used when no finger touches) and keys into UI events: enter/exit, down/up/click,
// potential drag / begin / drag / end with the event system's threshold, drop, scroll, and for the
// selected object update-selected, submit (Return, Space), cancel (Escape, up the parents to the
// screen or dialog) and move (arrows). Tab and Shift+Tab move the focus through the frontmost
// screen's controls in reading order, with a focus ring drawn around the focused one; a selected
// control that captures the keyboard (a web page) gets every key instead.
// A press that becomes a drag sends up to the pressed object and cancels its click when the drag
// goes to another object (a button inside a scroll view does not click when dragged). A press that
// follows a press on the same object quickly and nearby counts up the click count (double click).
#pragma once

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"
#include "engine/ui/FocusRing.h"

namespace eng {

class EventSystem;
class FocusRing;
class Selectable;

class PointerInputModule : public Behaviour {
public:
    // One frame of input; the current EventSystem calls it from its Update.
    void Process();
    // The live state of a pointer, or null.
    const PointerEventData* GetPointerData(int pointerId) const;

private:
    void ProcessTouches(EventSystem& system);
    void ProcessMouse(EventSystem& system);
    void ProcessKeys(EventSystem& system);
    void ProcessArrows(EventSystem& system);
    static bool AnyArrowDown();
    // A selection that another screen or dialog now covers does not count for the keys.
    static bool IsReachableSelection(SceneObject* selected);
    static SceneObject* FirstReachable();
    void Focus(EventSystem& system, Selectable* next);
    // Draws the focus ring around the control and scrolls it into view.
    void ShowFocus(SceneObject& focused);
    void ProcessPointer(PointerEventData& data, Vector2 position, const RaycastResult& hit, bool pressed,
                        bool released, bool tracksHover, EventSystem& system);
    void ProcessPress(EventSystem& system, PointerEventData& data, bool pressed, bool released);
    void ProcessDrag(EventSystem& system, PointerEventData& data);
    // Counts a press on the object that got it after a quick earlier one nearby (a double click).
    void CountClick(PointerEventData& data, SceneObject* press);
    void Release(PointerEventData& data);
    static void HandleEnterExit(PointerEventData& data, SceneObject* newEnter);

    struct LastPress {
        Ref<SceneObject> target;
        double time = 0;
        Vector2 position;
        int count = 0;
    };

    std::map<int, PointerEventData> _pointers;
    // By mouse pointer id; touches under 0.
    std::map<int, LastPress> _lastPresses;
    Ref<FocusRing> _ring;
};

}  // namespace eng
