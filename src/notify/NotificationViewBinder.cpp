// NotificationViewBinder: writing a toast's texts.
#include "notify/NotificationViewBinder.h"

// Fills a toast's labels independently of each other, so a template may lack either one.
void NotificationViewBinder::Bind(const std::string& title, const std::string& message) const {
    if (titleText) titleText->SetText(title);
    if (messageText) messageText->SetText(message);
}
