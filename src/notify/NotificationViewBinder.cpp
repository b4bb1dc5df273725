// NotificationViewBinder: writing a toast's texts.
#include "notify/NotificationViewBinder.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

void NotificationViewBinder::Bind(const std::string& title, const std::string& message) const {
    if (titleText) titleText->SetText(title);
    if (messageText) messageText->SetText(message);
    if (messageBesideTitle) PutMessageBesideTitle();
}

void NotificationViewBinder::PutMessageBesideTitle() const {
    if (!titleText || !messageText) return;
    eng::RectTransform* title = titleText->GetRectTransform();
    eng::RectTransform* message = messageText->GetRectTransform();
    if (!title || !message) return;
    // The title's box hangs from the toast's left edge, as wide as its text; the message's starts after it.
    title->SetAnchorMax({title->AnchorMin().x, title->AnchorMax().y});
    float left = title->OffsetMin().x;
    float width =
        titleText->GetText().empty() ? 0 : std::ceil(titleText->GetPreferredSize(eng::Axis::Horizontal));
    title->SetOffsetMax({left + width, title->OffsetMax().y});
    message->SetOffsetMin({left + width + (width > 0 ? gap : 0), message->OffsetMin().y});
}
