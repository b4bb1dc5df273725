// NotificationCenter: service lookup and the forwarding of every call to it.
#include "notify/NotificationCenter.h"

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "notify/NotificationManager.h"

namespace {

// The current service; reads null once that manager is destroyed.
eng::Ref<NotificationManager>& CurrentService() {
    // Created on first use, so a manager may register at any point of start-up without depending
    // on the initialisation order of other files.
    static eng::Ref<NotificationManager> service;
    return service;
}

}  // namespace

void NotificationCenter::Show(const std::string& key, const std::string& title, const std::string& message,
                              float duration) {
    // Service() finds or creates the manager, so a toast can be raised from a scene that has none
    // set up.
    Service()->Enqueue(NotificationRequest{key, title, message, duration});
}

void NotificationCenter::Success(const std::string& title, const std::string& message, float duration) {
    Show(NotifyKeyName(NotifyKey::Success), title, message, duration);
}

void NotificationCenter::Info(const std::string& title, const std::string& message, float duration) {
    Show(NotifyKeyName(NotifyKey::Info), title, message, duration);
}

void NotificationCenter::Warn(const std::string& title, const std::string& message, float duration) {
    Show(NotifyKeyName(NotifyKey::Warning), title, message, duration);
}

void NotificationCenter::Error(const std::string& title, const std::string& message, float duration) {
    Show(NotifyKeyName(NotifyKey::Error), title, message, duration);
}

void NotificationCenter::SetTargetRoot(eng::RectTransform* targetRoot) {
    Service()->SetTargetRoot(targetRoot);
}

void NotificationCenter::UseOverlay() { Service()->UseOverlay(); }

void NotificationCenter::SetAnchor(NotifyAnchor anchor) { Service()->SetAnchor(anchor); }

// The latest manager to register replaces the one before it.
void NotificationCenter::RegisterService(NotificationManager* service) { CurrentService() = service; }

void NotificationCenter::UnregisterService(NotificationManager* service) {
    // Clears the entry only if it still belongs to the caller. When a new manager registers before
    // the old one unregisters, the new one stays current.
    if (CurrentService() == service) CurrentService() = nullptr;
}

NotificationManager* NotificationCenter::Service() {
    // Held by reference, so the assignment below stores the manager for later calls. Once that
    // manager is destroyed the entry reads null and the next call looks again.
    auto& service = CurrentService();
    if (!service) service = FindOrCreateService();
    return service.Get();
}

NotificationManager* NotificationCenter::FindOrCreateService() {
    // A manager already in the scene is preferred, so a second one is created only when the search
    // finds nothing. Service() stores the result, so this works whether or not the manager
    // registers itself.
    if (auto* found = eng::FindObjectOfType<NotificationManager>(true)) return found;
    auto* object = eng::SceneObject::Create(FALLBACK_OBJECT_NAME);
    return object->AddComponent<NotificationManager>();
}
