// PanelAutoEnableInParentMode: shows a panel only in parent mode, optionally also while the PIN panel
// is open.
#pragma once

#include "parent/ParentPanelVisibilityBase.h"

class PanelAutoEnableInParentMode : public ParentPanelVisibilityBase {
public:
    static constexpr const char* MISSING_PANEL_WARNING =
        "[PanelAutoEnableInParentMode] panelToEnable n'est pas assigné.";

    // The panel that is shown.
    eng::Ref<eng::SceneObject> panelToEnable;
    // The open PIN panel counts as the parent condition.
    bool enableWhilePinOpen = false;
    // State set while the parent condition holds.
    bool desiredActiveStateInParent = true;
    // Hide the panel when the parent condition ends.
    bool autoDisableInKid = true;
    // State set when enabled in child mode without autoDisableInKid.
    bool defaultActiveStateInKid = false;
    // Raised when the parent condition changes.
    eng::SceneEvent<bool> onParentConditionChanged;

    PanelAutoEnableInParentMode() : ParentPanelVisibilityBase(false) {}

    void ForceShow() { SetPanel(true); }

    void Awake() override;

protected:
    const eng::Ref<eng::SceneObject>& Panel() const override { return panelToEnable; }
    void ApplyPolicy(bool initial) override;

private:
    bool IsParentCondition() const { return IsParentModeOn() || (enableWhilePinOpen && IsPinPanelOpen()); }

    bool _lastParentCondition = false;
};
