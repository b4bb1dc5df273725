// EventSystem: the one current dispatcher of UI events. Each Update its PointerInputModule turns
// touches, the mouse and keys into events; it also holds the selected object and raycasts.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace eng {

class EventSystem : public Behaviour {
public:
    // The first enabled event system; the next enabled one takes over when it goes.
    static EventSystem* Current();

    // Movement in screen pixels after which a press becomes a drag.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    SceneObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    // Sends deselect to the old selection and select to the new one (null: select nothing).
    void SetSelectedGameObject(SceneObject* selected);
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // True when the pointer is over a raycast target (-1: the mouse).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Ref<SceneObject> _selected;
    bool _selecting = false;
};

}  // namespace eng
