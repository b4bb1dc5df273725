// ParentAdminUiOrchestrator: the static instance, the screen table (unset canvases are skipped) and the
// screen shown, which decides where the web panel's close button leads.
#include "parent/ParentAdminUiOrchestrator.h"

using namespace eng;

namespace {

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// The reference lives inside the function, so it is built on first use and needs no start-up order
// between files.
Ref<ParentAdminUiOrchestrator>& ParentAdminUiOrchestrator::InstanceRef() {
    static Ref<ParentAdminUiOrchestrator> instance;
    return instance;
}

ParentAdminUiOrchestrator* ParentAdminUiOrchestrator::I() { return InstanceRef().Get(); }

void ParentAdminUiOrchestrator::Awake() {
    // A later orchestrator takes over from an earlier one.
    InstanceRef() = this;
    ShowList();
}

void ParentAdminUiOrchestrator::OnDestroy() {
    // An older instance destroyed after a newer one woke must not wipe the newer one's
    // registration.
    if (I() == this) InstanceRef() = nullptr;
}

void ParentAdminUiOrchestrator::ShowList() {
    _screen = Screen::List;
    SetShown(canvasChannelsList, true);
    SetShown(canvasChannelForm, false);
    SetShown(canvasWebView, false);
    SetShown(webPickerOverlay, false);
}

void ParentAdminUiOrchestrator::ShowForm() {
    _screen = Screen::Form;
    SetShown(canvasChannelsList, false);
    SetShown(canvasChannelForm, true);
    SetShown(canvasWebView, false);
    SetShown(webPickerOverlay, false);
}

void ParentAdminUiOrchestrator::ShowWebPicker() {
    _screen = Screen::WebPicker;
    SetShown(canvasChannelsList, false);
    SetShown(canvasChannelForm, true);
    SetShown(canvasWebView, true);
    SetShown(webPickerOverlay, true);
}

void ParentAdminUiOrchestrator::OnBackToForm() {
    _screen = Screen::Form;
    SetShown(canvasChannelForm, true);
    SetShown(canvasWebView, false);
    SetShown(webPickerOverlay, false);
}

bool ParentAdminUiOrchestrator::ReturnToFormFromWebPanel() {
    if (_screen != Screen::WebPicker) return false;
    // Recorded before the event, so listeners already see IsWebPickerShown() as false and a
    // repeated call returns false. No canvas is switched here; that is left to the listeners.
    NoteFormShown();
    onReturnToForm.Invoke();
    return true;
}

void ParentAdminUiOrchestrator::LeaveParentScreens() {
    // From the picker this raises onReturnToForm first, then the form it leaves recorded gives way
    // to the list. From the form only ShowList runs, and from the list neither does.
    ReturnToFormFromWebPanel();
    if (_screen != Screen::List) ShowList();
}
