// NotificationButtonTrigger: forwarding the configured toast to the notification service.
#include "notify/NotificationButtonTrigger.h"

#include "notify/NotificationCenter.h"

void NotificationButtonTrigger::ShowNotification() {
    NotificationCenter::Show(key, title, message, duration);
}
