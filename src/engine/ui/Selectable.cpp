// Selectable: states, tint transition, selection and navigation.
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyboardNavigation.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

std::vector<Ref<Selectable>>& Registry() {
    static std::vector<Ref<Selectable>> selectables;
    return selectables;
}

Vector2 CenterOf(const Selectable& s) {
    auto* rect = dynamic_cast<RectTransform*>(s.GetTransform());
    return rect ? rect->WorldRect().Center() : s.GetTransform()->Position().XY();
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
    if (!value && EventSystem::Current() &&
        EventSystem::Current()->CurrentSelectedGameObject() == GameObject())
        EventSystem::Current()->SetSelectedGameObject(nullptr);
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::EffectiveAt(GetTransform()).interactable;
}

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
    Vector2 origin = CenterOf(*this);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* other : AllSelectables()) {
        if (other == this || !other->IsInteractable() || other->navigation == NavigationMode::None ||
            !KeyboardNavigation::IsReachable(*other))
            continue;
        Vector2 offset = CenterOf(*other) - origin;
        float along = Vector2::Dot(direction, offset);
        if (along <= 0) continue;
        // Closer and straighter candidates score higher.
        float score = along / offset.SqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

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
    _stateApplied = false;
    ApplyState();
}

void Selectable::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Selectable>& s) { return !s || s == this; });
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
