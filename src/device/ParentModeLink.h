// ParentModeLink: how the device components learn whether parent mode is on, without depending on the
// parent mode service. The service sets `isParentAdmin` while it lives and raises `OnModeChanged`.
#pragma once

#include <functional>

#include "engine/core/Event.h"

class ParentModeLink {
public:
    // Set by the parent mode service while it lives; empty means no service, which reads as child mode.
    static inline std::function<bool()> isParentAdmin;
    // Raised by the parent mode service with the new mode each time it changes.
    static inline eng::Event<bool> OnModeChanged;

    static bool IsParentAdmin() { return isParentAdmin && isParentAdmin(); }
};
