// ChildrenCard: the parent settings' "Enfants" card — a row per child (avatar, first name, "Régler",
// "Supprimer" behind a confirmation naming what goes), "Ajouter un enfant" and "Changer d'enfant sans
// code"; the rows follow the stored profiles.
#pragma once

#include <string>
#include <string_view>

#include "app/mainscene/ChildSwitch.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "widgets/ConfirmDialog.h"

class ChildrenCard : public eng::Behaviour {
public:
    static constexpr const char* NEW_CHILD_NAME = "Nouvel enfant";

    eng::Ref<eng::Transform> rows;
    eng::Ref<eng::Button> addButton;
    eng::Ref<eng::Toggle> switchWithoutPin;
    eng::Ref<ConfirmDialog> confirmDelete;
    // Whose settings the settings screen shows ("Régler").
    eng::Ref<ActiveChildBinding> binding;
    // Closed by "Régler": the settings screen shows that child's settings.
    eng::Ref<eng::SceneObject> screen;

    void Rebuild();
    void AddChild();
    // The next figure (or colour) of the set for the child's avatar.
    void NextFigure(const std::string& id);
    void NextColour(const std::string& id);
    void AskToDelete(const std::string& id);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void BuildRow(const ChildProfile& child, int index, bool deletable);

    struct Running {
        int storeListener = 0;
    };
    eng::ResetOnCopy<Running> _running;
};
