// NotificationViewBinder: names the title and message labels of a toast template.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class NotificationViewBinder : public eng::Behaviour {
public:
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Text> messageText;

    // Writes the title and the message into the labels that are set.
    void Bind(const std::string& title, const std::string& message) const;
};
