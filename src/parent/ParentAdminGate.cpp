// ParentAdminGate: the door's success listener while enabled, the pending request, and the exit.
#include "parent/ParentAdminGate.h"

#include <exception>

#include "engine/core/Log.h"
#include "parent/ParentAdminUiOrchestrator.h"

using namespace eng;

void ParentAdminGate::OnEnable() {
    if (!pinDoor) return;
    pinDoor->onPinSuccess.RemoveListener(this, &ParentAdminGate::OnPinAccepted);
    pinDoor->onPinSuccess.AddListener(this, &ParentAdminGate::OnPinAccepted);
}

void ParentAdminGate::OnDisable() {
    if (pinDoor) pinDoor->onPinSuccess.RemoveListener(this, &ParentAdminGate::OnPinAccepted);
}

void ParentAdminGate::OpenGatePanel() {
    if (gatePanel) gatePanel->SetActive(true);
}

// A request replaced before it was answered is answered false, so that its caller does not wait forever.
Task<bool> ParentAdminGate::RequestGateAsync(const std::string& /*reason*/) {
    try {
        if (modeService && modeService->IsParentAdmin()) return Task<bool>::FromResult(true);
        OpenGatePanel();
        if (_pendingTcs) _pendingTcs->TrySetResult(false);
        _pendingTcs.emplace();
        return _pendingTcs->GetTask();
    } catch (const std::exception& e) {
        Log::Warning(std::string("[ParentAdminGate] RequestGateAsync error: ") + e.what());
        return Task<bool>::FromResult(false);
    }
}

void ParentAdminGate::ExitAdmin() {
    if (modeService) modeService->Exit();
}

void ParentAdminGate::OnPinAccepted() {
    if (modeService) modeService->Enter();
    if (ParentAdminUiOrchestrator* orchestrator = ParentAdminUiOrchestrator::I()) orchestrator->ShowList();
    if (_pendingTcs) {
        _pendingTcs->TrySetResult(true);
        _pendingTcs.reset();
    }
    if (gatePanel) gatePanel->SetActive(false);
}
