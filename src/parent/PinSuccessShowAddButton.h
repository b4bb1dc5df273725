// PinSuccessShowAddButton: enters parent mode from a PIN-success event wired in the scene.
#pragma once

#include "engine/core/Behaviour.h"

class PinSuccessShowAddButton : public eng::Behaviour {
public:
    // Enters parent mode when a service exists and the mode is off; the list, its rows and the add
    // overlay follow through the service.
    void OnPinSuccess();
};
