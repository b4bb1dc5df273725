// AddChannelButtonHook: showing the channel form canvas and starting a new channel on an add click.
#include "browse/AddChannelButtonHook.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "parent/ParentAdminUiOrchestrator.h"

// A click first asks the orchestrator, when there is one, to show the form screen, then finds a
// ChannelFormTarget and calls NewEmpty on it. An assigned form is used as it is; otherwise
// FindForm searches from the most specific place to the widest, and its result is kept in form so
// that later clicks can skip the search. A missing orchestrator does not stop the click, but a
// missing form ends it with an error that is logged whatever verbose says.
void AddChannelButtonHook::OnAddClicked() {
    if (verbose) eng::Log::Info("[AddChannelButtonHook] + clicked");
    if (auto* orchestrator = ParentAdminUiOrchestrator::I()) {
        orchestrator->ShowForm();
    } else if (verbose) {
        eng::Log::Warning(
            "[AddChannelButtonHook] ParentAdminUiOrchestrator.I est null — vérifie qu'il est bien dans la "
            "scène.");
    }
    if (!form) form = FindForm();
    if (!form) {
        eng::Log::Error("[AddChannelButtonHook] Formulaire de chaîne introuvable dans la scène.");
        return;
    }
    form->NewEmpty();
    if (verbose) eng::Log::Info("[AddChannelButtonHook] form.NewEmpty() OK");
}

ChannelFormTarget* AddChannelButtonHook::FindForm() const {
    if (auto* orchestrator = ParentAdminUiOrchestrator::I();
        orchestrator && orchestrator->canvasChannelForm) {
        if (auto* found = orchestrator->canvasChannelForm->GetComponentInChildren<ChannelFormTarget>(true)) {
            if (verbose) eng::Log::Info("[AddChannelButtonHook] Résolu via Orchestrator.canvasChannelForm.");
            return found;
        }
    }
    if (!formCanvasTag.empty()) {
        for (eng::Scene* scene : eng::SceneManager::LoadedScenes())
            for (eng::SceneObject* root : scene->GetRootGameObjects()) {
                ChannelFormTarget* found = nullptr;
                // The callback returns nothing and so cannot stop the walk; the !found test keeps
                // the first form met. A tagged object with no form under it leaves found null, and
                // the search goes on.
                root->VisitTree([&](eng::SceneObject* object) {
                    if (!found && object->CompareTag(formCanvasTag))
                        found = object->GetComponentInChildren<ChannelFormTarget>(true);
                });
                if (found) {
                    if (verbose)
                        eng::Log::Info("[AddChannelButtonHook] Résolu via tag '" + formCanvasTag + "'.");
                    return found;
                }
            }
    }
    ChannelFormTarget* anywhere = eng::FindObjectOfType<ChannelFormTarget>(true);
    if (anywhere && verbose)
        eng::Log::Info("[AddChannelButtonHook] Résolu via la recherche dans les scènes.");
    return anywhere;
}
