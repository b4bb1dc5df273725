// ParentAdminGate: joins the PIN door to the parent mode service — opens the door on request and, on
// a correct PIN, enters parent mode, shows the channel list and answers the pending request.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "parent/ParentAdminModeService.h"
#include "parent/PinDoorControllerTMP.h"

class ParentAdminGate : public eng::Behaviour {
public:
    eng::Ref<PinDoorControllerTMP> pinDoor;
    eng::Ref<ParentAdminModeService> modeService;
    // Opened on request, closed on a correct PIN.
    eng::Ref<eng::SceneObject> gatePanel;

    void OpenGatePanel();
    // True at once in parent mode; otherwise opens the gate and yields true when the PIN is accepted.
    // The reason is informative only.
    eng::Task<bool> RequestGateAsync(const std::string& reason);
    void ExitAdmin();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPinAccepted();

    std::optional<eng::TaskSource<bool>> _pendingTcs;
};
