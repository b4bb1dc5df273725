// PanelAutoDisableOnParentOrPin: the blocked state and what it does to the panel.
#include "parent/PanelAutoDisableOnParentOrPin.h"

#include "engine/core/Log.h"

using namespace eng;

// Hides the panel while blocked; TryShow shows it on request, and ApplyPolicy reacts to each
// change the base class reports.
void PanelAutoDisableOnParentOrPin::Awake() {
    if (!panelToDisable) Log::Warning(MISSING_PANEL_WARNING);
}

void PanelAutoDisableOnParentOrPin::TryShow() {
    if (!IsBlocked()) SetPanel(true);
}

void PanelAutoDisableOnParentOrPin::ApplyPolicy(bool initial) {
    bool blocked = IsBlocked();
    if (blocked != _blocked) {
        _blocked = blocked;
        onBlockedChanged.Invoke(blocked);
    }
    // Without autoReenableOnKid an unblocked panel keeps its state, which is only announced on
    // enabling so that listeners start out right.
    if (blocked)
        SetPanel(false);
    else if (autoReenableOnKid)
        SetPanel(desiredActiveStateInKid);
    else if (initial && panelToDisable)
        onPanelActiveChanged.Invoke(panelToDisable->ActiveSelf());
}
