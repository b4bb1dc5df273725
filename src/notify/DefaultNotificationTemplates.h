// The toast templates built in code for the app's scenes: one rounded panel with a title and a
// message line per key the app raises, each kind in its own colour, sized to read on a tablet.
#pragma once

#include <vector>

#include "engine/core/Transform.h"
#include "notify/NotificationTypes.h"

// Makes the inactive templates under `parent` and returns the template rows, "success" first (the
// fallback for unknown keys), then "info", "warning", "error", "SuccessSaved", "ScreenshotSaved" and
// "AutoUrlPasted".
std::vector<NotificationTemplateEntry> CreateDefaultNotificationTemplates(eng::Transform* parent);
