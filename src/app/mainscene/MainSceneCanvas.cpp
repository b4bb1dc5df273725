// MainSceneCanvas: the main screen canvas (scaled from a landscape reference), the event system,
// the warm background and the top bar, all inside the safe area.
#include "app/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "device/SafeAreaFitter.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "notify/NotificationManager.h"
#include "parent/PanelAutoDisableOnParentOrPin.h"

using namespace eng;

namespace {
constexpr float TOP_BAR_HEIGHT = 130;
}

void BuildMainCanvas(MainSceneParts& parts) {
    RequireParts("BuildMainCanvas", {{"toasts", parts.toasts}});
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    parts.canvas = ui::ScreenCanvas("MainCanvas", 0);
    ui::Fill(
        ui::Panel("Background", parts.canvas->transform(), ui::palette::Background, false)->gameObject());

    parts.listScreen = ui::Child("ListScreen", parts.canvas->transform());
    ui::Fill(parts.listScreen);
    parts.listScreen->AddComponent<SafeAreaFitter>()->useSafeArea = true;

    SceneObject* bar = ui::Child("TopBar", parts.listScreen->transform());
    ui::Place(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, TOP_BAR_HEIGHT});
    Image* sun = ui::Panel("Logo", bar->transform(), ui::palette::Sun);
    ui::Place(sun->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {48, 0}, {78, 78});
    SceneObject* titleArea = ui::Child("TitleArea", bar->transform());
    ui::Place(titleArea, {0, 0}, {0, 1}, {0, 0.5f}, {150, 0}, {700, 0});
    ui::Label("Title", titleArea->transform(), "Tavolin", 64, ui::palette::Ink, TextAnchor::MiddleLeft);
    SceneObject* hintArea = ui::Child("HintArea", bar->transform());
    ui::Place(hintArea, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {800, 0});
    ui::Localized(ui::Label("Hint", hintArea->transform(), "Choisis une chaîne !", 40, ui::palette::SoftInk),
                  "main.hint");
    // The parent bar takes its place in parent mode.
    auto* hideHint = bar->AddComponent<PanelAutoDisableOnParentOrPin>();
    hideHint->panelToDisable = hintArea;
    hideHint->autoReenableOnKid = true;
    parts.topBar = bar->transform();
    parts.toasts->keepClearOf.emplace_back(ui::RectOf(bar));
}
