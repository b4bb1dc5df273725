// ActiveStateOverrides: the list switching and the restore of the saved states.
#include "editing/ActiveStateOverrides.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using namespace eng;

// Switches two lists of objects on and off and can put their earlier states back. Apply enables
// before it disables, so an object in both lists ends inactive unless it is the host or one of its
// ancestors, which Apply refuses to disable. With saveStates, each state is recorded just before
// it changes, for Restore to replay.
bool ActiveStateOverrides::IsAncestorOf(const SceneObject& object, const SceneObject& other) {
    for (const Transform* t = other.GetTransform()->Parent(); t; t = t->Parent())
        if (t->GameObject() == &object) return true;
    return false;
}

bool ActiveStateOverrides::IsHostOrAncestor(const SceneObject& object, const SceneObject* host) {
    // IsAncestorOf starts at the parent, so the host itself needs its own comparison; a null host
    // protects nothing.
    return host && (&object == host || IsAncestorOf(object, *host));
}

void ActiveStateOverrides::SaveOnce(SceneObject& object) {
    // The first record wins: an object in both lists is already active by the second loop, and
    // recording it again would lose its original state.
    for (const auto& [saved, _] : _saved)
        if (saved.Get() == &object) return;
    _saved.emplace_back(Ref<SceneObject>(&object), object.ActiveSelf());
}

void ActiveStateOverrides::Apply(const ObjectList& toEnable, const ObjectList& toDisable,
                                 const SceneObject* host, bool saveStates, const std::string& warningEnd) {
    Forget();
    for (const auto& object : toEnable) {
        if (!object) continue;
        if (saveStates) SaveOnce(*object);
        object->SetActive(true);
    }
    for (const auto& object : toDisable) {
        if (!object) continue;
        if (IsHostOrAncestor(*object, host)) {
            Log::Warning("[ChannelFormView] Ignoré: tentative de désactiver '" + object->Name() +
                         "' qui est l’hôte ou un de ses ancêtres" + warningEnd);
            continue;
        }
        if (saveStates) SaveOnce(*object);
        object->SetActive(false);
    }
}

void ActiveStateOverrides::Restore() {
    for (const auto& [object, wasActive] : _saved)
        if (object) object->SetActive(wasActive);
    _saved.clear();
}
