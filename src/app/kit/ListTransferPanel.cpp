// ListTransferPanel: the two buttons, the file's card, the confirmation, the toasts and the catalogue's
// reload.
#include "app/kit/ListTransferPanel.h"

#include <string>

#include "catalogue/ChannelsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "notify/NotificationCenter.h"

namespace {

// Takes an export or an import from the file's card to its closing toast. An export runs at once
// on the calling thread. An import takes two jobs: the first fills `_pending` and leads to the
// confirmation, the second applies that plan. StartJob launches the worker, Update polls it each
// frame, and EndJob joins it before running the job's `finish`. `_running` holds at most one job,
// and `_pending` and `_error` carry results from the worker to the main thread.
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

void ListTransferPanel::AskFile(Action action, const char* title, const char* okLabel) {
    _action = action;
    // Filled here only while empty, so a path chosen for an export is offered again for the next
    // import, and the other way round.
    if (_lastFile.empty()) _lastFile = ChannelListTransfer::DefaultFile();
    if (fileTitle) fileTitle->SetText(title);
    if (fileField) fileField->SetText(_lastFile.string());
    SetLabel(fileOkButton, okLabel);
    SetShown(filePanel, true);
}

void ListTransferPanel::OnFileChosen() {
    SetShown(filePanel, false);
    // A missing field counts as an empty path. A blank one ends here too, with the card closed and
    // `_lastFile` unchanged.
    std::string path = fileField ? eng::text::Trim(fileField->GetText()) : std::string();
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
    if (HouseholdTransfer::Export(file, error)) {
        NotificationCenter::Success("Chaînes exportées", file.string(), 4);
    } else {
        NotificationCenter::Error("Export impossible", error, 5);
    }
}

void ListTransferPanel::PlanImport(const std::filesystem::path& file) {
    // Both lambdas outlive this call, so they hold their own copy of `file`; `this` stays valid
    // because OnDestroy joins the worker.
    StartJob(
        "Lecture de " + file.filename().string() + "…",
        [this, file](Job& job) { _pending = HouseholdTransfer::PlanImport(file, _error, &job.progress); },
        [this, file] { ShowPlan(file); });
}

void ListTransferPanel::ShowPlan(const std::filesystem::path& file) {
    if (!_pending) {
        NotificationCenter::Error("Import refusé", _error, 6);
        return;
    }
    if (confirmText)
        confirmText->SetText("Importer " + file.filename().string() + " ?\n" +
                             HouseholdTransfer::Summary(*_pending) + ".");
    SetShown(confirmPanel, true);
}

void ListTransferPanel::ConfirmImport() {
    SetShown(confirmPanel, false);
    // Without a plan there is nothing to apply, and while a job runs its worker may be using
    // `_pending`.
    if (!_pending || _running.job) return;
    // Shared by the two lambdas: the worker writes the outcome and `finish` reads it, both after
    // this function has returned.
    auto applied = std::make_shared<bool>(false);
    StartJob(
        "Import en cours…",
        [this, applied](Job& job) { *applied = HouseholdTransfer::Apply(*_pending, _error, &job.progress); },
        [this, applied] {
            // Taken before the reset because it reads the plan. The plan goes whether the import
            // succeeded or not, so another attempt starts by reading the file again.
            std::string summary = HouseholdTransfer::Summary(*_pending);
            _pending.reset();
            ShowApplied(*applied, summary);
        });
}

void ListTransferPanel::ShowApplied(bool applied, const std::string& summary) {
    if (!applied) {
        NotificationCenter::Error("Import impossible", _error, 6);
        return;
    }
    if (ChannelsManager* catalogue = ChannelsManager::Instance()) catalogue->ForceReload();
    NotificationCenter::Success("Import terminé", summary, 4);
}

// The worker only touches the plan, the error and its job until `done`; the main thread reads them
// after that, in Update.
void ListTransferPanel::StartJob(const std::string& label, std::function<void(Job&)> work,
                                 std::function<void()> finish) {
    // A request made during a job is dropped: neither `work` nor `finish` runs. Replacing the job
    // here would destroy a thread that is still joinable, which ends the program.
    if (_running.job) return;
    _error.clear();
    _running.job = std::make_unique<Job>();
    _running.job->finish = std::move(finish);
    if (progressText) progressText->SetText(label);
    if (progressBar) progressBar->SetValueWithoutNotify(0);
    SetShown(progressPanel, true);
    // The worker can keep this plain pointer because the job is destroyed only after its thread is
    // joined, in EndJob or in OnDestroy.
    Job* job = _running.job.get();
    job->worker = std::thread([job, work = std::move(work)] {
        // An exception that left the thread's function would end the program. Once caught and
        // logged, it still lets `done` be set, so the progress card closes.
        try {
            work(*job);
        } catch (const std::exception& failure) {
            eng::Log::Error(std::string("[ListTransfer] ") + failure.what());
        }
        // Comes last: the atomic store makes the worker's earlier writes visible to the thread
        // that reads true.
        job->done = true;
    });
}

void ListTransferPanel::Update() {
    if (!_running.job) return;
    if (progressBar) progressBar->SetValueWithoutNotify(_running.job->progress.fraction.load());
    if (_running.job->done) EndJob();
}

void ListTransferPanel::EndJob() {
    _running.job->worker.join();
    // Moved out before `finish` runs, so the panel no longer counts as working and `finish` could
    // start another job.
    std::unique_ptr<Job> job = std::move(_running.job);
    SetShown(progressPanel, false);
    job->finish();
}

// A worker still running when the panel goes stops before the import's commit if it can; after it,
// the rest is short, and the next start would finish it anyway.
void ListTransferPanel::OnDestroy() {
    if (!_running.job) return;
    _running.job->progress.cancelled = true;
    _running.job->worker.join();
    // The job goes without its `finish`, so no toast or card appears for a panel that is being
    // destroyed.
    _running.job.reset();
}

void ListTransferPanel::CloseCards() {
    // The plan is kept during a job because the worker may be reading or writing it; the cards are
    // hidden in either case.
    if (!_running.job) _pending.reset();
    SetShown(filePanel, false);
    SetShown(confirmPanel, false);
}
