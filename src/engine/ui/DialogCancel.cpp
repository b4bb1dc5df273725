// DialogCancel: Escape presses the closing button, as a click would.
#include "engine/ui/DialogCancel.h"

namespace eng {

void DialogCancel::OnCancel(BaseEventData& eventData) {
    Button* button = cancelButton.Get();
    if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return;
    button->OnSubmit(eventData);
    eventData.Use();
}

}  // namespace eng
