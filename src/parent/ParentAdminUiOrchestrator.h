// ParentAdminUiOrchestrator: switches between the three parent screens — channel list, channel
// form, and form plus web picker (or masks editor) — by showing and hiding their canvases, and leads
// the web panel's way back to the form while the form is being edited.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class ParentAdminUiOrchestrator : public eng::Behaviour {
public:
    eng::Ref<eng::SceneObject> canvasChannelsList;
    eng::Ref<eng::SceneObject> canvasChannelForm;
    eng::Ref<eng::SceneObject> canvasWebView;
    eng::Ref<eng::SceneObject> webPickerOverlay;
    // Brings the form back from the picker with what was typed (the form's own way back).
    eng::SceneEvent<> onReturnToForm;

    // The latest created orchestrator, or null.
    static ParentAdminUiOrchestrator* I();

    void ShowList();
    void ShowForm();
    void ShowWebPicker();
    void OnBackToList() { ShowList(); }
    // Back from the picker to the form; the list keeps its state.
    void OnBackToForm();
    bool IsWebPickerShown() const { return _screen == Screen::WebPicker; }
    // The form came back over the picker by its own means (its canvases already set).
    void NoteFormShown() { _screen = Screen::Form; }
    // The web panel's close button: from the web picker or the masks editor it goes back to the form
    // being edited (true); elsewhere it does nothing here (false) and the panel closes as for a child.
    bool ReturnToFormFromWebPanel();
    // Parent mode ended: whatever parent screen is up (form, picker) gives way to the list.
    void LeaveParentScreens();

    void Awake() override;
    void OnDestroy() override;

private:
    enum class Screen { List, Form, WebPicker };

    static eng::Ref<ParentAdminUiOrchestrator>& InstanceRef();

    Screen _screen = Screen::List;
};
