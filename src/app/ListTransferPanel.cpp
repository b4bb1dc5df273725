// ListTransferPanel: the two buttons, the confirmation, the toasts and the catalogue's reload.
#include "app/ListTransferPanel.h"

#include <string>

#include "catalogue/ChannelsManager.h"
#include "notify/NotificationCenter.h"

void ListTransferPanel::Awake() {
    if (confirmPanel) confirmPanel->SetActive(false);
    if (exportButton) exportButton->onClick.AddListener(this, &ListTransferPanel::Export);
    if (importButton) importButton->onClick.AddListener(this, &ListTransferPanel::Import);
    if (confirmButton) confirmButton->onClick.AddListener(this, &ListTransferPanel::ConfirmImport);
    if (cancelButton) cancelButton->onClick.AddListener(this, &ListTransferPanel::CancelImport);
}

void ListTransferPanel::OnDestroy() {
    if (exportButton) exportButton->onClick.RemoveListener(this, &ListTransferPanel::Export);
    if (importButton) importButton->onClick.RemoveListener(this, &ListTransferPanel::Import);
    if (confirmButton) confirmButton->onClick.RemoveListener(this, &ListTransferPanel::ConfirmImport);
    if (cancelButton) cancelButton->onClick.RemoveListener(this, &ListTransferPanel::CancelImport);
}

std::filesystem::path ListTransferPanel::File() const {
    return file.empty() ? ChannelListTransfer::DefaultFile() : file;
}

void ListTransferPanel::Export() {
    std::string error;
    if (ChannelListTransfer::Export(File(), error)) {
        NotificationCenter::Success("Chaînes exportées", File().string(), 4);
    } else {
        NotificationCenter::Error("Export impossible", error, 5);
    }
}

void ListTransferPanel::Import() {
    std::string error;
    _pending = ChannelListTransfer::PlanImport(File(), error);
    if (!_pending) {
        NotificationCenter::Error("Import refusé", error, 6);
        return;
    }
    if (confirmText)
        confirmText->set_text("Importer " + File().filename().string() + " ?\n" +
                              ChannelListTransfer::Summary(*_pending) + ".");
    if (confirmPanel) confirmPanel->SetActive(true);
}

void ListTransferPanel::ConfirmImport() {
    if (confirmPanel) confirmPanel->SetActive(false);
    if (!_pending) return;
    std::string error;
    bool applied = ChannelListTransfer::Apply(*_pending, error);
    std::string summary = ChannelListTransfer::Summary(*_pending);
    _pending.reset();
    if (!applied) {
        NotificationCenter::Error("Import impossible", error, 6);
        return;
    }
    if (ChannelsManager* catalogue = ChannelsManager::Instance()) catalogue->ForceReload();
    NotificationCenter::Success("Import terminé", summary, 4);
}

void ListTransferPanel::CancelImport() {
    _pending.reset();
    if (confirmPanel) confirmPanel->SetActive(false);
}
