// MainSceneServices: the services that live once and survive scene changes (a copy made by a later
// visit of the scene destroys itself).
#include "app/kit/BrowserLanguageBinding.h"
#include "app/mainscene/MainScene.h"
#include "catalogue/ChannelsManager.h"
#include "device/ForceLandscape.h"
#include "device/KioskModeCore.h"
#include "engine/core/SceneObject.h"
#include "i18n/TranslationManager.h"
#include "masking/GlobalMaskingSettings.h"
#include "notify/DefaultNotificationTemplates.h"
#include "notify/NotificationManager.h"
#include "parent/ParentAdminModeService.h"

using namespace eng;

namespace {

// Templates are given while the manager sleeps, so it wakes with them.
NotificationManager* BuildToasts() {
    SceneObject* object = SceneObject::Create("NotificationManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<NotificationManager>();
    manager->templates = CreateDefaultNotificationTemplates(object->GetTransform());
    object->SetActive(true);
    return manager;
}

}  // namespace

void BuildMainServices(MainSceneParts& parts) {
    SceneObject::Create("ChannelsManager")->AddComponent<ChannelsManager>();
    // Reached directly with --scene MainApp; otherwise the translations scene's manager is kept.
    auto* translations =
        SceneObject::Create("TranslationManager")->AddComponent<Velmora::I18n::TranslationManager>();
    translations->loadAtAwake = true;
    translations->remoteFetchEnabled = false;
    SceneObject::Create("GlobalMaskingSettings")->AddComponent<GlobalMaskingSettings>();
    parts.parentMode = SceneObject::Create("ParentAdminModeService")->AddComponent<ParentAdminModeService>();
    parts.toasts = BuildToasts();
    SceneObject::Create("ForceLandscape")->AddComponent<ForceLandscape>();
    SceneObject::Create("BrowserLanguageBinding")->AddComponent<BrowserLanguageBinding>();
    // The kiosk choice the parent's switch stored, carried out at start and whenever the app is back
    // in front (the settings' component, asleep with its canvas, only records the choice).
    auto* kiosk = SceneObject::Create("KioskMode")->AddComponent<KioskModeCore>();
    kiosk->applyFromPrefsOnStart = true;
    kiosk->reapplyOnFocus = true;
}
