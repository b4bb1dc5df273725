// EventSystem: current-system bookkeeping, selection and the per-frame module run.
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerInputModule.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

// Enabled event systems wait in one static list in the order they were enabled, and the front one
// is current. Only that one runs its input module in Update, so several systems do not process the
// same input twice. Disabling removes an entry, and a system enabled again joins at the back.
std::vector<Ref<EventSystem>>& EnabledSystems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

}  // namespace

EventSystem* EventSystem::Current() {
    auto& systems = EnabledSystems();
    std::erase_if(systems, [](const Ref<EventSystem>& s) { return !s; });
    return systems.empty() ? nullptr : systems.front().Get();
}

void EventSystem::SetSelectedGameObject(SceneObject* selected) {
    // Selection calls made by a handler during OnDeselect or OnSelect are ignored, which prevents
    // recursion through the handlers.
    if (_selecting || selected == _selected.Get()) return;
    _selecting = true;
    BaseEventData data;
    ExecuteEvents::Execute<IDeselectHandler>(_selected.Get(),
                                             [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Stored between the two events: OnDeselect still sees the old object as selected, OnSelect
    // already sees the new one.
    _selected = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
    _selecting = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    return GraphicRaycaster::RaycastAll(screenPoint);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* module = GetComponent<PointerInputModule>();
    const PointerEventData* data = module ? module->GetPointerData(pointerId) : nullptr;
    // A missing module, unknown pointer or empty pointerEnter all give false.
    return data && data->pointerEnter.Get();
}

void EventSystem::Awake() {
    // A module already on the object is kept.
    if (!GetComponent<PointerInputModule>()) GameObject()->AddComponent<PointerInputModule>();
}

void EventSystem::OnEnable() {
    UiSystem::EnsureInstalled();
    auto& systems = EnabledSystems();
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(EnabledSystems(), [this](const Ref<EventSystem>& s) { return !s || s == this; });
}

void EventSystem::Update() {
    if (Current() != this) return;
    if (auto* module = GetComponent<PointerInputModule>(); module && module->IsActiveAndEnabled())
        module->Process();
}

}  // namespace eng
