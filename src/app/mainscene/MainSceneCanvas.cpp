// MainSceneCanvas: the main screen canvas (scaled from a landscape reference), the event system,
// the warm background and the top bar, all inside the safe area.
#include "app/kit/UiKit.h"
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

// Needs only `toasts` set beforehand. It fills `canvas`, `listScreen` and `topBar`, so it must run
// before BuildDeviceControls and BuildChildren, which both require `topBar`.
void BuildMainCanvas(MainSceneParts& parts) {
    RequireParts("BuildMainCanvas", {{"toasts", parts.toasts}});
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    parts.canvas = ui::ScreenCanvas("MainCanvas", 0);
    // Parented to the canvas, not to `listScreen`, so the colour also covers the margins outside
    // the safe area.
    ui::Fill(
        ui::Panel("Background", parts.canvas->GetTransform(), ui::palette::Background, false)->GameObject());

    parts.listScreen = ui::Child("ListScreen", parts.canvas->GetTransform());
    ui::Fill(parts.listScreen);
    parts.listScreen->AddComponent<SafeAreaFitter>()->useSafeArea = true;

    SceneObject* bar = ui::Child("TopBar", parts.listScreen->GetTransform());
    // The anchors span the parent's full width, so the 0 width adds nothing to it; the bar hangs
    // from the top edge, 130 units high.
    ui::Place(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, TOP_BAR_HEIGHT});
    Image* sun = ui::Panel("Logo", bar->GetTransform(), ui::palette::Sun);
    ui::Place(sun->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {48, 0}, {78, 78});
    SceneObject* titleArea = ui::Child("TitleArea", bar->GetTransform());
    // The logo ends at 48 + 78 = 126, so starting at 150 leaves a gap of 24.
    ui::Place(titleArea, {0, 0}, {0, 1}, {0, 0.5f}, {150, 0}, {700, 0});
    ui::Label("Title", titleArea->GetTransform(), "Tavolin", 64, ui::palette::Ink, TextAnchor::MiddleLeft);
    SceneObject* hintArea = ui::Child("HintArea", bar->GetTransform());
    ui::Place(hintArea, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {800, 0});
    ui::Localized(
        ui::Label("Hint", hintArea->GetTransform(), "Choisis une chaîne !", 40, ui::palette::SoftInk),
        "main.hint");
    // The parent bar takes its place in parent mode.
    auto* hideHint = bar->AddComponent<PanelAutoDisableOnParentOrPin>();
    // Only the hint is switched off. The component sits on the bar, which stays active with its
    // logo, title and whatever later builders add.
    hideHint->panelToDisable = hintArea;
    hideHint->autoReenableOnKid = true;
    parts.topBar = bar->GetTransform();
    parts.toasts->keepClearOf.emplace_back(ui::RectOf(bar));
}
