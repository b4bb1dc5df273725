// ListTransferPanel: the two buttons, the file's card, the confirmation, the toasts and the catalogue's
// reload.
#include "app/ListTransferPanel.h"

#include <string>

#include "catalogue/ChannelsManager.h"
#include "engine/core/Text.h"
#include "notify/NotificationCenter.h"

namespace {

// Drives the export and import of the channel list from the settings. Both buttons lead to
// AskFile, which records the action and shows the file card; OnFileChosen then exports at once or
// plans an import. A planned import waits in _pending until ConfirmImport applies it or CloseCards
// drops it. The widgets are optional references, tested before use.
void SetShown(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetLabel(const eng::Ref<eng::Button>& button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->GameObject()->GetComponentInChildren<eng::Text>()) label->SetText(text);
}

}  // namespace

void ListTransferPanel::Awake() {
    CloseCards();
    if (exportButton) exportButton->onClick.AddListener(this, &ListTransferPanel::AskExportFile);
    if (importButton) importButton->onClick.AddListener(this, &ListTransferPanel::AskImportFile);
    if (fileOkButton) fileOkButton->onClick.AddListener(this, &ListTransferPanel::OnFileChosen);
    if (fileCancelButton) fileCancelButton->onClick.AddListener(this, &ListTransferPanel::CloseCards);
    if (confirmButton) confirmButton->onClick.AddListener(this, &ListTransferPanel::ConfirmImport);
    if (cancelButton) cancelButton->onClick.AddListener(this, &ListTransferPanel::CloseCards);
}

void ListTransferPanel::AskExportFile() {
    AskFile(Action::Export, "Exporter mes chaînes dans :", "Exporter");
}

void ListTransferPanel::AskImportFile() { AskFile(Action::Import, "Importer les chaînes de :", "Lire"); }

// The action is stored because both transfers share one card and one OK button; OnFileChosen reads
// it back to choose the branch.
void ListTransferPanel::AskFile(Action action, const char* title, const char* okLabel) {
    _action = action;
    if (_lastFile.empty()) _lastFile = ChannelListTransfer::DefaultFile();
    if (fileTitle) fileTitle->SetText(title);
    if (fileField) fileField->SetText(_lastFile.string());
    SetLabel(fileOkButton, okLabel);
    SetShown(filePanel, true);
}

void ListTransferPanel::OnFileChosen() {
    SetShown(filePanel, false);
    std::string path = fileField ? eng::text::Trim(fileField->GetText()) : std::string();
    // A blank path closes the card without a message and leaves the last used path as it was.
    if (path.empty()) return;
    _lastFile = path;
    if (_action == Action::Export) {
        Export(_lastFile);
    } else {
        PlanImport(_lastFile);
    }
}

void ListTransferPanel::Export(const std::filesystem::path& file) {
    std::string error;
    if (ChannelListTransfer::Export(file, error)) {
        NotificationCenter::Success("Chaînes exportées", file.string(), 4);
    } else {
        NotificationCenter::Error("Export impossible", error, 5);
    }
}

void ListTransferPanel::PlanImport(const std::filesystem::path& file) {
    std::string error;
    // Overwrites any earlier plan, even on failure, so a refused file can't leave an older plan to
    // be confirmed.
    _pending = ChannelListTransfer::PlanImport(file, error);
    if (!_pending) {
        NotificationCenter::Error("Import refusé", error, 6);
        return;
    }
    if (confirmText)
        confirmText->SetText("Importer " + file.filename().string() + " ?\n" +
                             ChannelListTransfer::Summary(*_pending) + ".");
    SetShown(confirmPanel, true);
}

void ListTransferPanel::ConfirmImport() {
    SetShown(confirmPanel, false);
    // Without a plan there is nothing to apply; a second press after the first has finished ends
    // here.
    if (!_pending) return;
    std::string error;
    bool applied = ChannelListTransfer::Apply(*_pending, error);
    // The summary must be taken before the reset below destroys the plan it describes.
    std::string summary = ChannelListTransfer::Summary(*_pending);
    _pending.reset();
    if (!applied) {
        NotificationCenter::Error("Import impossible", error, 6);
        return;
    }
    // Only a successful import reaches this reload, which makes the running catalogue take in the
    // changed list.
    if (ChannelsManager* catalogue = ChannelsManager::Instance()) catalogue->ForceReload();
    NotificationCenter::Success("Import terminé", summary, 4);
}

void ListTransferPanel::CloseCards() {
    _pending.reset();
    SetShown(filePanel, false);
    SetShown(confirmPanel, false);
}
