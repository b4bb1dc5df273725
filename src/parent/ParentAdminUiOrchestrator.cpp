// ParentAdminUiOrchestrator: the static instance and the screen table; unset canvases are skipped.
#include "parent/ParentAdminUiOrchestrator.h"

using namespace eng;

namespace {

// Each Show method sets all four canvases, so its result does not depend on the screen shown
// before. Awake registers the instance and starts on the list.
void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

Ref<ParentAdminUiOrchestrator>& ParentAdminUiOrchestrator::InstanceRef() {
    static Ref<ParentAdminUiOrchestrator> instance;
    return instance;
}

ParentAdminUiOrchestrator* ParentAdminUiOrchestrator::I() { return InstanceRef().Get(); }

void ParentAdminUiOrchestrator::Awake() {
    InstanceRef() = this;
    ShowList();
}

void ParentAdminUiOrchestrator::OnDestroy() {
    // A newer orchestrator may have registered already; destroying the older one must not clear
    // it.
    if (I() == this) InstanceRef() = nullptr;
}

void ParentAdminUiOrchestrator::ShowList() {
    SetShown(canvasChannelsList, true);
    SetShown(canvasChannelForm, false);
    SetShown(canvasWebView, false);
    SetShown(webPickerOverlay, false);
}

void ParentAdminUiOrchestrator::ShowForm() {
    SetShown(canvasChannelsList, false);
    SetShown(canvasChannelForm, true);
    SetShown(canvasWebView, false);
    SetShown(webPickerOverlay, false);
}

void ParentAdminUiOrchestrator::ShowWebPicker() {
    SetShown(canvasChannelsList, false);
    // The form stays active beneath the picker, so going back only has to hide the web view and
    // overlay.
    SetShown(canvasChannelForm, true);
    SetShown(canvasWebView, true);
    SetShown(webPickerOverlay, true);
}

void ParentAdminUiOrchestrator::OnBackToForm() {
    SetShown(canvasChannelForm, true);
    SetShown(canvasWebView, false);
    SetShown(webPickerOverlay, false);
}
