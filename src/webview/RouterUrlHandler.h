// RouterUrlHandler: a component that the web view router tells of each page URL it accepts. The mask
// panels controller is one; the router knows it only through this base, because the masking folder
// depends on the router and the router must not depend back on it.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

class RouterUrlHandler : public eng::Behaviour {
public:
    virtual void HandleUrlChanged(const std::string& url) = 0;
};
