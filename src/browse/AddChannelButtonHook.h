// AddChannelButtonHook: click target of an add-channel button outside the list — switches the parent
// screens to the channel form and starts a new, empty channel in it.
#pragma once

#include <string>

#include "browse/ChannelFormTarget.h"
#include "engine/core/Behaviour.h"

class AddChannelButtonHook : public eng::Behaviour {
public:
    eng::Ref<ChannelFormTarget> form;
    std::string formCanvasTag = "ChannelForm";
    bool verbose = false;

    void OnAddClicked();

private:
    // The form, looked up when not assigned: the orchestrator's form canvas, the tagged object, then
    // the loaded scenes (inactive objects included).
    ChannelFormTarget* FindForm() const;
};
