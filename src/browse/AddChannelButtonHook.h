// AddChannelButtonHook: click target of an add-channel button outside the list — switches the parent
// screens to the channel form.
#pragma once

#include "engine/core/Behaviour.h"

class AddChannelButtonHook : public eng::Behaviour {
public:
    bool verbose = false;

    void OnAddClicked();
};
