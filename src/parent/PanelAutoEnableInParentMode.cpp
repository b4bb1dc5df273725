// PanelAutoEnableInParentMode: the parent condition and what it does to the panel.
#include "parent/PanelAutoEnableInParentMode.h"

#include "engine/core/Log.h"

using namespace eng;

// Matches the panel to the parent condition, which ApplyPolicy works out afresh at each call from
// the base class.
void PanelAutoEnableInParentMode::Awake() {
    if (!panelToEnable) Log::Warning(MISSING_PANEL_WARNING);
}

void PanelAutoEnableInParentMode::ApplyPolicy(bool initial) {
    bool condition = IsParentCondition();
    if (condition != _lastParentCondition) {
        _lastParentCondition = condition;
        onParentConditionChanged.Invoke(condition);
    }
    if (!panelToEnable) return;
    // Once the condition ends, autoDisableInKid hides the panel; without it, only enabling sets a
    // child-mode state.
    if (condition || autoDisableInKid)
        SetPanel(condition && desiredActiveStateInParent);
    else if (initial)
        SetPanel(defaultActiveStateInKid);
}
