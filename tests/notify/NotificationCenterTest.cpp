// The static entry point: the registered service, lookup in the loaded scenes, the bare last-resort
// manager, and the button trigger.
#include <gtest/gtest.h>

#include "NotifyFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "notify/NotificationButtonTrigger.h"
#include "notify/NotificationCenter.h"
#include "support/UiInput.h"

using namespace eng;

namespace {

using NotificationCenterTest = NotifyFixture;

TEST_F(NotificationCenterTest, AnEnabledManagerBecomesTheServiceAndStopsBeingItWhenDisabled) {
    auto* first = MakeManager({"success"});
    auto* second = MakeManager({"success"});
    EXPECT_EQ(NotificationCenter::Service(), second);

    NotificationCenter::UnregisterService(first);  // not the current one: nothing changes
    EXPECT_EQ(NotificationCenter::Service(), second);
    second->SetEnabled(false);
    EXPECT_EQ(NotificationCenter::Service(), first);  // found in the scene

    auto* unregistered = MakeManager({}, [](NotificationManager& m) { m.registerAsGlobalService = false; });
    first->GameObject()->SetActive(false);
    NotificationCenter::UnregisterService(first);
    EXPECT_NE(NotificationCenter::Service(),
              unregistered);  // lookup keeps the first found, inactive included
    EXPECT_EQ(NotificationCenter::Service(), first);
}

TEST_F(NotificationCenterTest, WithNoManagerABareOneIsMadeAndItsToastsAreDropped) {
    NotificationCenter::Success("Enregistré");
    NotificationManager* bare = NotificationCenter::Service();
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GameObject()->Name(), "NotificationManager");
    EXPECT_TRUE(bare->templates.empty());

    engine.RunFrames(1);
    EXPECT_EQ(bare->ActiveCount(), 0u);
    EXPECT_TRUE(
        engine.log().Contains("[NotificationManager] Clé inconnue 'success'. Clés disponibles: []. Le "
                              "premier template est utilisé."));
    EXPECT_TRUE(
        engine.log().Contains("[NotificationManager] Aucun template pour la clé 'success'. Toast ignoré."));
    NotificationCenter::Info("again");
    EXPECT_EQ(NotificationCenter::Service(), bare);  // made once
}

TEST_F(NotificationCenterTest, ATappedTriggerButtonRaisesItsToastThroughTheOverlay) {
    testing_support::UiInput input(engine, 1280, 720);
    auto* manager = MakeManager({"success", "SuccessSaved"});
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();

    // A button at the top of the screen, where the toasts will show.
    RectTransform* area = MakeCanvasRect("Screen");
    SceneObject* buttonObject = SceneObject::CreateWith<RectTransform>("SaveButton", area);
    static_cast<RectTransform*>(buttonObject->GetTransform())
        ->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 100});
    buttonObject->AddComponent<Image>();
    auto* button = buttonObject->AddComponent<Button>();
    auto* trigger = buttonObject->AddComponent<NotificationButtonTrigger>();
    button->onClick.AddPersistentListener(trigger, &NotificationButtonTrigger::ShowNotification);

    input.TapObject(buttonObject);
    ASSERT_EQ(manager->ActiveCount(), 1u);
    SceneObject* toast = manager->ActiveToasts().front();
    EXPECT_EQ(toast->Name(), "Toast_SuccessSaved");
    EXPECT_EQ(LabelText(toast, "Title"), "Sauvegarde réussie");
    EXPECT_EQ(LabelText(toast, "MessageText"), "La chaîne a été ajoutée à la liste.");
    EXPECT_FLOAT_EQ(toast->GetComponent<NotificationToast>()->showDuration, 2.2f);

    // The toast now covers the button, yet the overlay lets the tap through.
    engine.Advance(0.3);
    input.TapObject(buttonObject);
    EXPECT_EQ(manager->ActiveCount(), 2u);
}

}  // namespace
