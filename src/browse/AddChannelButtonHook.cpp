// AddChannelButtonHook: showing the channel form canvas on an add-channel click.
#include "browse/AddChannelButtonHook.h"

#include "engine/core/Log.h"
#include "parent/ParentAdminUiOrchestrator.h"

void AddChannelButtonHook::OnAddClicked() {
    if (verbose) eng::Log::Info("[AddChannelButtonHook] + clicked");
    if (auto* orchestrator = ParentAdminUiOrchestrator::I()) {
        orchestrator->ShowForm();
    } else if (verbose) {
        eng::Log::Warning(
            "[AddChannelButtonHook] ParentAdminUiOrchestrator.I est null — vérifie qu'il est bien dans la scène.");
    }
}
