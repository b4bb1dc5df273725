// NotificationCenter: the static entry point through which any part of the app raises a toast. It
// forwards to the registered NotificationManager, else to one found in the loaded scenes, else to a
// bare manager made on the spot.
#pragma once

#include <string>

#include "notify/NotificationTypes.h"

namespace eng {
class RectTransform;
}
class NotificationManager;

class NotificationCenter {
public:
    static constexpr const char* FALLBACK_OBJECT_NAME = "NotificationManager";

    static void Show(const std::string& key, const std::string& title, const std::string& message = "",
                     float duration = 2.5f);
    static void Success(const std::string& title, const std::string& message = "", float duration = 2.2f);
    static void Info(const std::string& title, const std::string& message = "", float duration = 2.2f);
    static void Warn(const std::string& title, const std::string& message = "", float duration = 2.4f);
    static void Error(const std::string& title, const std::string& message = "", float duration = 2.8f);

    static void SetTargetRoot(eng::RectTransform* targetRoot);
    static void UseOverlay();
    static void SetAnchor(NotifyAnchor anchor);

    static void RegisterService(NotificationManager* service);
    // Clears the service only when `service` is the current one.
    static void UnregisterService(NotificationManager* service);

    // The manager behind the calls: registered, found in the loaded scenes, or made bare.
    static NotificationManager* Service();

private:
    static NotificationManager* FindOrCreateService();
};
