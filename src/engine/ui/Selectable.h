// Selectable: the base of interactive controls — an interactable flag (also off under a canvas
// group that is not interactable), a colour-tint transition on a target graphic for the normal,
// highlighted, pressed, selected and disabled states, selection on press and arrow navigation.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace eng {

struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class Transition { None, ColorTint };
    enum class NavigationMode { None, Automatic };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // The own flag and every canvas group above.
    bool IsInteractable() const;
    SelectionState CurrentSelectionState() const;
    // Makes this the event system's selected object.
    void Select();
    // The nearest interactable selectable in that direction (screen space), or null.
    Selectable* FindSelectable(Vector2 direction) const;
    static std::vector<Selectable*> AllSelectables();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { ApplyState(); }

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

protected:
    bool IsPressed() const { return _pointerDown && _pointerInside; }
    // Applies the transition for the state when it changed since the last call.
    void ApplyState();

private:
    Color ColorFor(SelectionState state) const;

    bool _interactable = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
    bool _stateApplied = false;
    SelectionState _appliedState = SelectionState::Normal;
};

}  // namespace eng
