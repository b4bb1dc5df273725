// ChannelRowActions: the catalogue changes of a row's buttons and their toasts.
#include "browse/ChannelRowActions.h"

#include <utility>

#include "catalogue/ChannelsManager.h"
#include "notify/NotificationCenter.h"

namespace {

// Turns a row's delete, mask or unmask into a catalogue change followed by a toast. Each action
// looks up the shared ChannelsManager, calls it, and passes the result to Applied, which either
// shows a warning and stops the action or saves the user database and runs the after-change
// callback. The success toast comes last, once the callback has returned. Without a manager the
// three actions end silently.
constexpr float TOAST_SECONDS = 2.2f;
constexpr float WARNING_TOAST_SECONDS = 2.4f;

std::string Quoted(const std::string& name) { return "“" + name + "”"; }

}  // namespace

ChannelRowActions::ChannelRowActions(ChannelRowToastKeys keys, std::function<void()> afterChange)
    : _keys(std::move(keys)), _afterChange(std::move(afterChange)) {}

// Predicts a delete from the catalogue's current state. A bundled channel that also has a user
// entry goes back to its original, a bundled one without is masked, and the rest, including the
// case of no manager, count as Removed.
ChannelRowActions::DeleteEffect ChannelRowActions::EffectOfDelete(const ChannelItem& item) {
    const ChannelsManager* manager = ChannelsManager::Instance();
    const bool bundled = manager && manager->IsBaseChannel(item.id);
    if (!bundled) return DeleteEffect::Removed;
    return manager->IsUserChannel(item.id) ? DeleteEffect::RevertedToOriginal : DeleteEffect::Masked;
}

std::string ChannelRowActions::DeleteQuestion(const ChannelItem& item) {
    switch (EffectOfDelete(item)) {
        case DeleteEffect::RevertedToOriginal:
            return "Supprimer tes changements de " + Quoted(item.name) +
                   " ?\nLa chaîne reviendra telle qu’elle était à l’origine.";
        case DeleteEffect::Masked:
            return "Supprimer " + Quoted(item.name) +
                   " ?\nElle vient avec l’application : elle sera masquée.";
        case DeleteEffect::Removed:
            break;
    }
    return "Supprimer " + Quoted(item.name) + " ?\nLa chaîne sera retirée de la liste.";
}

void ChannelRowActions::Delete(const ChannelItem& item) const {
    ChannelsManager* manager = ChannelsManager::Instance();
    // Read before the removal, because the answer depends on the entries that RemoveOrDisable is
    // about to change.
    const DeleteEffect effect = EffectOfDelete(item);
    bool wasDisabled = false;
    if (!manager || !Applied(manager->RemoveOrDisable(item.id, wasDisabled), "Suppression impossible",
                             "La chaîne " + Quoted(item.name) + " n’a pas été trouvée."))
        return;
    // The manager's own report wins over the prediction, which only separates a restored original
    // from a plain removal.
    if (wasDisabled) {
        ShowMasked(item.name);
    } else if (effect == DeleteEffect::RevertedToOriginal) {
        NotificationCenter::Show(_keys.deleted, "Chaîne d’origine rétablie",
                                 Quoted(item.name) + " est revenue telle qu’elle était à l’origine.",
                                 TOAST_SECONDS);
    } else {
        NotificationCenter::Show(_keys.deleted, "Chaîne supprimée", Quoted(item.name) + " a été retirée.",
                                 TOAST_SECONDS);
    }
}

void ChannelRowActions::Mask(const ChannelItem& item) const {
    ChannelsManager* manager = ChannelsManager::Instance();
    bool wasDisabled = false;
    if (!manager || !Applied(manager->RemoveOrDisable(item.id, wasDisabled), "Action impossible",
                             "Impossible de masquer " + Quoted(item.name) + "."))
        return;
    ShowMasked(item.name);
}

void ChannelRowActions::Unmask(const ChannelItem& item) const {
    ChannelsManager* manager = ChannelsManager::Instance();
    bool revertedToBase = false;
    if (!manager || !Applied(manager->Unmask(item.id, revertedToBase), "Action impossible",
                             "Impossible d’afficher " + Quoted(item.name) + "."))
        return;
    // An empty unmasked key falls back to the masked one, so the toast reuses that template.
    const std::string& key = _keys.unmasked.empty() ? _keys.masked : _keys.unmasked;
    NotificationCenter::Show(key, "Chaîne ré-affichée", Quoted(item.name) + " est à nouveau visible.",
                             TOAST_SECONDS);
}

// Callers make the change while building the first argument, so it has already happened or failed
// on entry. On false nothing is saved and the callback does not run.
bool ChannelRowActions::Applied(bool changed, const std::string& failedTitle,
                                const std::string& failedMessage) const {
    if (!changed) {
        NotificationCenter::Show(_keys.warning, failedTitle, failedMessage, WARNING_TOAST_SECONDS);
        return false;
    }
    if (auto* manager = ChannelsManager::Instance()) manager->SaveUserDb();
    // The callback is optional, and it runs after the save call.
    if (_afterChange) _afterChange();
    return true;
}

void ChannelRowActions::ShowMasked(const std::string& name) const {
    NotificationCenter::Show(_keys.masked, "Chaîne masquée", Quoted(name) + " n’apparaît plus.",
                             TOAST_SECONDS);
}
