// ListTransferPanel: the parent settings' "Exporter mes chaînes" and "Importer" — each asks for the file
// (the parent's documents folder by default), the export writes it, the import reads it and applies it
// after a confirmation that counts the channels it adds and replaces. The import's reading and writing
// run on a worker thread behind a progress card, so the frames go on meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/kit/HouseholdTransfer.h"
#include "catalogue/ChannelListTransfer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class ListTransferPanel : public eng::Behaviour {
public:
    eng::Ref<eng::Button> exportButton;
    eng::Ref<eng::Button> importButton;
    // The file's card: what it is for, the path, and the buttons that go on or drop the action.
    eng::Ref<eng::SceneObject> filePanel;
    eng::Ref<eng::Text> fileTitle;
    eng::Ref<eng::InputField> fileField;
    eng::Ref<eng::Button> fileOkButton;
    eng::Ref<eng::Button> fileCancelButton;
    // The confirmation of an import: its question, and the buttons that apply or drop it.
    eng::Ref<eng::SceneObject> confirmPanel;
    eng::Ref<eng::Text> confirmText;
    eng::Ref<eng::Button> confirmButton;
    eng::Ref<eng::Button> cancelButton;
    // Shown while the import reads or writes: what it does and how far it is.
    eng::Ref<eng::SceneObject> progressPanel;
    eng::Ref<eng::Text> progressText;
    eng::Ref<eng::Slider> progressBar;

    // Ask for the file, with the path last used (at first ChannelListTransfer::DefaultFile()).
    void AskExportFile();
    void AskImportFile();
    // Runs the asked action on the path in the field; an import asks for the confirmation next.
    void OnFileChosen();
    void ConfirmImport();
    void CloseCards();

    // True while the import's worker runs.
    bool IsWorking() const { return _running.job != nullptr; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // One step of the import on its worker thread; `finish` runs on the main thread once it is done.
    struct Job {
        ChannelListTransfer::Progress progress;
        std::atomic<bool> done{false};
        std::function<void()> finish;
        std::thread worker;
    };
    void StartJob(const std::string& label, std::function<void(Job&)> work, std::function<void()> finish);
    void EndJob();
    void ShowPlan(const std::filesystem::path& file);
    void ShowApplied(bool applied, const std::string& summary);

    enum class Action { Export, Import };
    void AskFile(Action action, const char* title, const char* okLabel);
    void Export(const std::filesystem::path& file);
    void PlanImport(const std::filesystem::path& file);

    Action _action = Action::Export;
    std::filesystem::path _lastFile;
    std::optional<HouseholdTransfer::ImportPlan> _pending;
    std::string _error;
    struct Running {
        std::unique_ptr<Job> job;
    };
    eng::ResetOnCopy<Running> _running;
};
