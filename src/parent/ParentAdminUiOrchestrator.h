// ParentAdminUiOrchestrator: switches between the three parent screens — channel list, channel
// form, and form plus web picker — by showing and hiding their canvases.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class ParentAdminUiOrchestrator : public eng::Behaviour {
public:
    eng::Ref<eng::SceneObject> canvasChannelsList;
    eng::Ref<eng::SceneObject> canvasChannelForm;
    eng::Ref<eng::SceneObject> canvasWebView;
    eng::Ref<eng::SceneObject> webPickerOverlay;

    // The latest created orchestrator, or null.
    static ParentAdminUiOrchestrator* I();

    void ShowList();
    void ShowForm();
    void ShowWebPicker();
    void OnBackToList() { ShowList(); }
    // Back from the picker to the form; the list keeps its state.
    void OnBackToForm();

    void Awake() override;
    void OnDestroy() override;

private:
    static eng::Ref<ParentAdminUiOrchestrator>& InstanceRef();
};
