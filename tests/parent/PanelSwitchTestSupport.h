// PanelSwitchTestSupport: a parent mode service, a PIN panel and a watched panel, and a panel switch
// configured before it wakes up whose announcements are recorded. Frames last 10 ms.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "parent/ParentAdminModeService.h"
#include "parent/ParentTestSupport.h"

template <class Switch>
class PanelSwitchTest : public ParentTest {
protected:
    static constexpr double kFrame = 0.01;

    PanelSwitchTest() : ParentTest(kFrame) {
        service = eng::SceneObject::Create("ParentMode")->AddComponent<ParentAdminModeService>();
        pinPanel = eng::SceneObject::Create("PinPanel");
        pinPanel->SetActive(false);
        panel = eng::SceneObject::Create("Panel");
    }

    // The switch on its own object; `configure` runs before it wakes up and is enabled.
    Switch* CreateSwitch(const std::function<void(Switch&)>& configure = {}) {
        eng::SceneObject* object = eng::SceneObject::Create("PanelSwitch");
        object->SetActive(false);
        auto* created = object->template AddComponent<Switch>();
        created->pinPanel = pinPanel;
        if (configure) configure(*created);
        created->onPanelActiveChanged.AddListener([this](bool active) { panelAnnounced.push_back(active); });
        object->SetActive(true);
        return created;
    }

    size_t ModeListeners() const { return service->OnModeChanged.ListenerCount(); }

    ParentAdminModeService* service = nullptr;
    eng::SceneObject* pinPanel = nullptr;
    eng::SceneObject* panel = nullptr;
    std::vector<bool> panelAnnounced;
};
