// PointerInputModule: turns touches (pointer id = finger id), the mouse (pointers -1, -2, -3 for
// its buttons; used when no finger touches) and keys into UI events: enter/exit, down/up/click,
// potential drag / begin / drag / end with the event system's threshold, drop, scroll, and for the
// selected object update-selected, submit (Return), cancel (Escape) and move (arrows).
// A press that becomes a drag sends up to the pressed object and cancels its click when the drag
// goes to another object (a button inside a scroll view does not click when dragged). A press that
// follows a press on the same object quickly and nearby counts up the click count (double click).
#pragma once

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace eng {

class EventSystem;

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
};

}  // namespace eng
