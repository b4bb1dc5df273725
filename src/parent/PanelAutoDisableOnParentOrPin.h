// PanelAutoDisableOnParentOrPin: hides a panel while parent mode is on or the PIN panel is open.
#pragma once

#include "parent/ParentPanelVisibilityBase.h"

class PanelAutoDisableOnParentOrPin : public ParentPanelVisibilityBase {
public:
    static constexpr const char* MISSING_PANEL_WARNING =
        "[PanelAutoDisableOnParentOrPin] panelToDisable n'est pas assigné.";

    // The panel that is hidden.
    eng::Ref<eng::SceneObject> panelToDisable;
    // Set the panel back to desiredActiveStateInKid when the block ends.
    bool autoReenableOnKid = false;
    bool desiredActiveStateInKid = true;
    // Raised when the blocked state changes.
    eng::SceneEvent<bool> onBlockedChanged;

    PanelAutoDisableOnParentOrPin() : ParentPanelVisibilityBase(true) {}

    // Shows the panel unless parent mode or the PIN panel blocks it.
    void TryShow();

    void Awake() override;

protected:
    const eng::Ref<eng::SceneObject>& Panel() const override { return panelToDisable; }
    void ApplyPolicy(bool initial) override;

private:
    bool IsBlocked() const { return IsParentModeOn() || IsPinPanelOpen(); }

    bool _blocked = false;
};
