// NotificationViewBinder: names the title and message labels of a toast template, and on a one-line
// toast puts the message right after the title.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class NotificationViewBinder : public eng::Behaviour {
public:
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Text> messageText;
    // One-line toasts: the title keeps the width of its text at the left, the message starts `gap`
    // after it and fills the rest of the line.
    bool messageBesideTitle = false;
    float gap = 14;

    // Writes the title and the message into the labels that are set.
    void Bind(const std::string& title, const std::string& message) const;

private:
    void PutMessageBesideTitle() const;
};
