// DialogCancel: put on the root of a screen or dialog, it makes Escape (a cancel event from any
// control inside, or from the frontmost screen when nothing is focused) press the button that
// closes it or goes back.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

namespace eng {

class DialogCancel : public Behaviour, public ICancelHandler {
public:
    Ref<Button> cancelButton;

    void OnCancel(BaseEventData& eventData) override;
};

}  // namespace eng
