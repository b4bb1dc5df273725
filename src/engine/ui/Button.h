// Button: a selectable that raises onClick on a left click or a submit while interactable.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    SceneEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
};

}  // namespace eng
