// Toggle: an on/off selectable. A click or submit flips it; onValueChanged reports changes (not
// those made through SetIsOnWithoutNotify); its graphic shows only when on; in a ToggleGroup it
// switches the others off.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    SceneEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* GetGroup() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();
    void InternalToggle();

    bool _isOn = true;
    Ref<ToggleGroup> _group;
};

}  // namespace eng
