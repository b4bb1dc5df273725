// ParentPanelVisibilityBase: what the two parent-mode panel switches share — following the parent
// mode service while enabled, polling the PIN panel's visibility, and showing or hiding their panel.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "parent/ParentAdminModeService.h"

class ParentPanelVisibilityBase : public eng::Behaviour {
public:
    // The PIN door's panel.
    eng::Ref<eng::SceneObject> pinPanel;
    // Poll the PIN panel's visibility; each switch sets its own default.
    bool watchPinPanelByPolling = false;
    // Polling period in unscaled seconds, never below MIN_POLL_INTERVAL.
    float pinPanelPollInterval = 0.1f;
    // Raised when this component changes its panel's visibility.
    eng::SceneEvent<bool> onPanelActiveChanged;

    static constexpr float MIN_POLL_INTERVAL = 0.05f;

    // Hides the panel.
    void ForceHide() { SetPanel(false); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    explicit ParentPanelVisibilityBase(bool pollByDefault) : watchPinPanelByPolling(pollByDefault) {}

    // The panel this component shows and hides.
    virtual const eng::Ref<eng::SceneObject>& Panel() const = 0;
    // Decides the panel's state; `initial` is true for the application made when enabled.
    virtual void ApplyPolicy(bool initial) = 0;

    static bool IsParentModeOn();
    bool IsPinPanelOpen() const { return pinPanel && pinPanel->ActiveInHierarchy(); }
    // Shows or hides the panel and announces it; nothing when it is unset or already in that state.
    void SetPanel(bool active);

private:
    void SubscribeToMode();
    void UnsubscribeFromMode();
    void OnModeChanged(bool isAdmin);
    void PollPinPanel();

    eng::Ref<ParentAdminModeService> _modeService;
    bool _lastPinPanelActive = false;
    float _pollTimer = 0;
};
