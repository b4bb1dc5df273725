// PinSuccessShowAddButton: the one call from a correct PIN to the parent mode service.
#include "parent/PinSuccessShowAddButton.h"

#include "parent/ParentAdminModeService.h"

void PinSuccessShowAddButton::OnPinSuccess() {
    ParentAdminModeService* service = ParentAdminModeService::Instance();
    if (service && !service->IsParentAdmin()) service->Enter();
}
