// Selectable: states, tint transition, selection and navigation.
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyboardNavigation.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Keeps one process-wide list of enabled controls and turns pointer and selection events into a
// tint. The pointer and selection handlers update flags and then call ApplyState, which works out
// a single state from them and touches the graphic only when that state differs from the last one
// applied. Arrow moves search the list through FindSelectable and pass the selection on through
// the event system. A control can be found only between its OnEnable, which adds it to the list,
// and its OnDisable, which takes it out.
std::vector<Ref<Selectable>>& Registry() {
    static std::vector<Ref<Selectable>> selectables;
    return selectables;
}

// Without a RectTransform the object counts as a zero-sized rectangle at its position, so
// navigation can still measure distances to it.
Rect RectOf(const Selectable& s) {
    auto* rect = dynamic_cast<RectTransform*>(s.GetTransform());
    return rect ? rect->WorldRect() : Rect(s.GetTransform()->Position().XY(), Vector2::zero);
}

// How far `to` lies beyond `from` along an axis direction (negative when their spans overlap): the
// distance from `from`'s far edge to `to`'s near edge, or from `to`'s far edge to `from`'s near
// edge when `to` is on the other side.
float SpanGap(const Rect& from, const Rect& to, Vector2 direction) {
    // Only the dominant axis counts, not the sign, and an exact diagonal is measured vertically.
    const bool horizontal = std::fabs(direction.x) > std::fabs(direction.y);
    const float fromMin = horizontal ? from.XMin() : from.YMin(),
                fromMax = horizontal ? from.XMax() : from.YMax();
    const float toMin = horizontal ? to.XMin() : to.YMin(), toMax = horizontal ? to.XMax() : to.YMax();
    // At most one of the two differences is positive for ordinary rectangles: spans 0..10 and
    // 15..20 give max(5, -20) = 5, while 0..10 and 5..20 give max(-5, -20) = -5.
    return std::max(toMin - fromMax, fromMin - toMax);
}

Vector2 DirectionOf(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Left:
            return Vector2::left;
        case MoveDirection::Right:
            return Vector2::right;
        case MoveDirection::Up:
            return Vector2::up;
        case MoveDirection::Down:
            return Vector2::down;
        case MoveDirection::None:
            break;
    }
    return Vector2::zero;
}

}  // namespace

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    // Gives up the selection only if this object holds it, so disabling one control leaves
    // another's selection alone.
    if (!value && EventSystem::Current() &&
        EventSystem::Current()->CurrentSelectedGameObject() == GameObject())
        EventSystem::Current()->SetSelectedGameObject(nullptr);
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::EffectiveAt(GetTransform()).interactable;
}

// The order of the tests is the priority: a disabled control shows as disabled even while held,
// and a press dragged off the control falls back to selected or normal.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* system = EventSystem::Current()) system->SetSelectedGameObject(GameObject());
}

Selectable* Selectable::FindSelectable(Vector2 direction) const {
    direction = direction.Normalized();
    // The direction turned by a quarter, so SpanGap measures the sideways axis.
    const Vector2 across{-direction.y, direction.x};
    const Rect from = RectOf(*this);
    Selectable* best = nullptr;
    float bestCost = 0;
    for (Selectable* other : AllSelectables()) {
        if (other == this || !other->IsInteractable() || other->navigation == NavigationMode::None) continue;
        const Rect to = RectOf(*other);
        // Skips whatever is not ahead, judged by centres; one exactly level with this control is
        // skipped too.
        if (Vector2::Dot(direction, to.Center() - from.Center()) <= 0) continue;
        // The gap to cross in that direction, and how far aside it lies: the row below comes before
        // a button below and to the side, however close that one's centre is.
        const float gap = std::max(0.0f, SpanGap(from, to, direction));
        const float aside = std::max(0.0f, SpanGap(from, to, across));
        // Sideways distance counts double: 20 straight ahead costs 20, while 5 ahead and 10 aside
        // costs 25 and loses.
        const float cost = gap + 2 * aside;
        // On equal cost the control enabled earlier wins, as the list is in enabling order.
        if (best && cost >= bestCost) continue;
        // Asked only of a control that would become the new best; an unreachable one leaves the
        // previous best standing.
        if (!KeyboardNavigation::IsReachable(*other)) continue;
        best = other;
        bestCost = cost;
    }
    return best;
}

// Returns a snapshot of raw pointers, so later changes to the list don't disturb a caller's loop,
// but the pointers don't keep the controls alive.
std::vector<Selectable*> Selectable::AllSelectables() {
    std::vector<Selectable*> alive;
    for (const Ref<Selectable>& s : Registry())
        if (s && s->IsActiveAndEnabled()) alive.push_back(s.Get());
    return alive;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<Selectable>& s) { return !s; });
    registry.emplace_back(this);
    // Forces the tint to be applied again even if the state is the same as before, since OnDisable
    // reset the graphic to white.
    _stateApplied = false;
    ApplyState();
}

void Selectable::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Selectable>& s) { return !s || s == this; });
    // Clears what the last events left, so a control disabled while held doesn't come back
    // pressed.
    _pointerInside = _pointerDown = _hasSelection = false;
    if (Graphic* graphic = targetGraphic.Get(); graphic && transition == Transition::ColorTint)
        graphic->SetTint(Color::white);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    ApplyState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (IsInteractable() && navigation != NavigationMode::None) Select();
    _pointerDown = true;
    // A press implies the pointer is inside; without this, a press with no enter event before it
    // would not count as pressed.
    _pointerInside = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    _pointerDown = false;
    ApplyState();
}

void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    ApplyState();
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    ApplyState();
}

void Selectable::OnMove(AxisEventData& eventData) {
    if (navigation == NavigationMode::None) return;
    if (Selectable* next = FindSelectable(DirectionOf(eventData.moveDir))) {
        next->Select();
        // The event is used up only when the selection moved; with no neighbour it stays unused.
        eventData.Use();
    }
}

void Selectable::ApplyState() {
    SelectionState state = CurrentSelectionState();
    if (_stateApplied && state == _appliedState) return;
    _stateApplied = true;
    _appliedState = state;
    if (Graphic* graphic = targetGraphic.Get(); graphic && transition == Transition::ColorTint)
        graphic->SetTint(ColorFor(state) * colors.colorMultiplier);
}

Color Selectable::ColorFor(SelectionState state) const {
    switch (state) {
        case SelectionState::Highlighted:
            return colors.highlightedColor;
        case SelectionState::Pressed:
            return colors.pressedColor;
        case SelectionState::Selected:
            return colors.selectedColor;
        case SelectionState::Disabled:
            return colors.disabledColor;
        case SelectionState::Normal:
            break;
    }
    return colors.normalColor;
}

}  // namespace eng
