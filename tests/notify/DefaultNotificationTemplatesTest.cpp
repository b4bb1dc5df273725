// The default templates: one row per key the app raises, "success" first, and a headless drawing of
// the toasts on the overlay (written to the build tree for a look).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NotifyFixture.h"
#include "engine/input/Screen.h"
#include "notify/DefaultNotificationTemplates.h"
#include "notify/NotificationCenter.h"
#include "notify/NotificationViewBinder.h"
#include "platform/sdl/SdlDisplay.h"

using namespace eng;

namespace {

using DefaultTemplatesTest = NotifyFixture;

// Two tests look at the default templates from both ends, as data and as pixels. This helper
// prepares them by building the rows on an inactive object, so the manager already holds them when
// activation enables it. The first test then walks the rows and checks that a copy of each is
// waiting. The second raises four toasts through the static entry point, lets them fade in, saves
// a picture and samples one pixel. It needs the display before the toasts are drawn and captured.
NotificationManager* ManagerWithDefaults() {
    SceneObject* object = SceneObject::Create("Notifications");
    object->SetActive(false);
    auto* manager = object->AddComponent<NotificationManager>();
    manager->templates = CreateDefaultNotificationTemplates(object->GetTransform());
    object->SetActive(true);
    return manager;
}

TEST_F(DefaultTemplatesTest, EveryRaisedKeyHasAnInactiveBoundTemplateWithSuccessFirst) {
    auto* manager = ManagerWithDefaults();
    std::vector<std::string> keys;
    for (const auto& row : manager->templates) {
        keys.push_back(row.key);
        ASSERT_TRUE(row.templateObject);
        EXPECT_FALSE(row.templateObject->ActiveSelf());
        auto* binder = row.templateObject->GetComponent<NotificationViewBinder>();
        ASSERT_TRUE(binder);
        EXPECT_TRUE(binder->titleText && binder->messageText);
        // Nothing has been requested yet, so the one idle copy was made when the manager was
        // enabled.
        EXPECT_EQ(manager->IdleCount(row.key), 1u);
    }
    // Comparing whole lists pins the order too, which matters because an empty or unknown key
    // falls back to the first row.
    EXPECT_EQ(keys, (std::vector<std::string>{"success", "info", "warning", "error", "SuccessSaved",
                                              "ScreenshotSaved", "AutoUrlPasted"}));
}

TEST_F(DefaultTemplatesTest, ToastsDrawAsColouredPanelsAtTheTopOfTheScreen) {
    Screen::SetSize(1280, 720);
    std::string error;
    plat::DisplayOptions options;
    options.headless = true;
    options.window.width = 1280;
    options.window.height = 720;
    auto display = plat::SdlDisplay::Create(options, &error);
    if (!display) GTEST_SKIP() << "no off-screen display: " << error;

    auto* manager = ManagerWithDefaults();
    // The four requests below have to be on screen together; with a lower limit the last would
    // wait in the queue.
    manager->maxStack = 4;
    NotificationCenter::Success("Sauvegarde réussie", "La chaîne a été ajoutée à la liste.");
    NotificationCenter::Info("Adresse copiée", "Le lien est dans le presse-papiers.");
    NotificationCenter::Warn("URL manquante", "Saisis l’adresse de la chaîne.");
    NotificationCenter::Error("Échec", "La chaîne n’a pas pu être supprimée.");
    engine.Advance(0.5);  // fully faded in

    std::string path = std::string(TAVOLIN_BINARY_DIR) + "/notify_default_toasts.png";
    ASSERT_TRUE(display->SaveScreenshot(path, &error)) << error;
    auto pixels = display->GetRenderer().Capture();
    // The oldest toast (success, green) is on top; sample its panel near the left edge, half-way down.
    SceneObject* success = manager->ActiveToasts().back();
    Rect rect = static_cast<RectTransform*>(success->GetTransform())->WorldRect();
    // World y grows upwards from the bottom while pixel rows count down from the top, hence the
    // subtraction: a panel at y 600 with height 60 is sampled at row 720 - 630 = 90.
    Rgba8 inside =
        pixels->GetPixel(static_cast<int>(rect.x + 8), 720 - static_cast<int>(rect.y + rect.height / 2));
    EXPECT_GT(inside.g, inside.r + 40);
    EXPECT_GT(inside.g, inside.b + 40);
}

}  // namespace
