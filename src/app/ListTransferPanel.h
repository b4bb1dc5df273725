// ListTransferPanel: the parent settings' "Exporter mes chaînes" and "Importer" — the export written to
// the parent's documents folder, the import read from there and applied after a confirmation that counts
// the channels it adds and replaces.
#pragma once

#include <filesystem>
#include <optional>

#include "catalogue/ChannelListTransfer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ListTransferPanel : public eng::Behaviour {
public:
    eng::Ref<eng::Button> exportButton;
    eng::Ref<eng::Button> importButton;
    // The confirmation of an import: its question, and the buttons that apply or drop it.
    eng::Ref<eng::SceneObject> confirmPanel;
    eng::Ref<eng::Text> confirmText;
    eng::Ref<eng::Button> confirmButton;
    eng::Ref<eng::Button> cancelButton;
    // The file both actions use; empty: ChannelListTransfer::DefaultFile().
    std::filesystem::path file;

    void Export();
    // Reads and checks the file, then asks for the confirmation; a refused file is reported at once.
    void Import();
    void ConfirmImport();
    void CancelImport();

    void Awake() override;
    void OnDestroy() override;

private:
    std::filesystem::path File() const;

    std::optional<ChannelListTransfer::ImportPlan> _pending;
};
