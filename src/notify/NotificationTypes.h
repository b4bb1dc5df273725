// The values the toast service works with: a queued request, a row of the template list, the edge the
// stack grows from and the four standard kinds.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// One queued toast.
struct NotificationRequest {
    std::string key;
    std::string title;
    std::string message;
    float duration = 2.5f;
};

// One row of a manager's template list: the template serving a key, and how its copies are pooled.
struct NotificationTemplateEntry {
    std::string key = "success";
    eng::Ref<eng::SceneObject> templateObject;
    bool poolInstances = true;
    int initialPool = 0;
};

enum class NotifyAnchor { Top = 0, Bottom = 1 };

enum class NotifyKey { Success = 0, Info = 1, Warning = 2, Error = 3 };

// The request key of a standard kind.
inline const char* NotifyKeyName(NotifyKey key) {
    switch (key) {
        case NotifyKey::Info:
            return "info";
        case NotifyKey::Warning:
            return "warning";
        case NotifyKey::Error:
            return "error";
        case NotifyKey::Success:
            break;
    }
    return "success";
}
