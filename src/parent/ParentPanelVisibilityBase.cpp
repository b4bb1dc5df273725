// ParentPanelVisibilityBase: the mode subscription held while enabled, the PIN panel poll and the
// announced panel switch.
#include "parent/ParentPanelVisibilityBase.h"

#include <algorithm>

#include "engine/core/Time.h"

using namespace eng;

bool ParentPanelVisibilityBase::IsParentModeOn() {
    ParentAdminModeService* service = ParentAdminModeService::Instance();
    return service && service->IsParentAdmin();
}

void ParentPanelVisibilityBase::OnEnable() {
    SubscribeToMode();
    ApplyPolicy(true);
}

void ParentPanelVisibilityBase::OnDisable() { UnsubscribeFromMode(); }

void ParentPanelVisibilityBase::Update() {
    if (!watchPinPanelByPolling || !pinPanel) return;
    _pollTimer += Time::unscaledDeltaTime;
    if (_pollTimer < std::max(MIN_POLL_INTERVAL, pinPanelPollInterval)) return;
    _pollTimer = 0;
    PollPinPanel();
}

void ParentPanelVisibilityBase::PollPinPanel() {
    bool open = IsPinPanelOpen();
    if (open == _lastPinPanelActive) return;
    _lastPinPanelActive = open;
    ApplyPolicy(false);
}

void ParentPanelVisibilityBase::SetPanel(bool active) {
    SceneObject* panel = Panel().Get();
    if (!panel || panel->ActiveSelf() == active) return;
    panel->SetActive(active);
    onPanelActiveChanged.Invoke(active);
}

// Only the service present when enabled is followed; the one subscribed to is remembered so that
// the listener comes off that same service, and never twice.
void ParentPanelVisibilityBase::SubscribeToMode() {
    UnsubscribeFromMode();
    ParentAdminModeService* service = ParentAdminModeService::Instance();
    if (!service) return;
    service->OnModeChanged.AddListener(this, &ParentPanelVisibilityBase::OnModeChanged);
    _modeService = service;
}

void ParentPanelVisibilityBase::UnsubscribeFromMode() {
    if (ParentAdminModeService* service = _modeService.Get())
        service->OnModeChanged.RemoveListener(this, &ParentPanelVisibilityBase::OnModeChanged);
    _modeService = nullptr;
}

void ParentPanelVisibilityBase::OnModeChanged(bool) { ApplyPolicy(false); }
