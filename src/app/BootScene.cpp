// BootScene: the app version check, with its update and up-to-date panels; goes on to the
// translations when the app is current, when the parent says "not now", or when the server is silent.
#include "app/AppSettings.h"
#include "app/StartupScenes.h"
#include "app/StartupScreen.h"
#include "app/kit/UiKit.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RichText.h"
#include "remote/AppVersionChecker.h"

using namespace eng;

namespace {

// A panel over the start-up card, hidden until the checker shows it.
Image* OverlayPanel(const char* name, Transform* root, Vector2 size) {
    Image* panel = ui::Panel(name, root, ui::palette::Card);
    ui::Place(panel->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    // Lets the panel take pointer hits itself, so they don't fall through to what lies under it.
    panel->raycastTarget = true;
    panel->GameObject()->SetActive(false);
    return panel;
}

// Makes a strip anchored to the parent's top edge, starting top units below it and 80 narrower
// than the parent, 40 on each side. In the 1100-wide update panel that leaves 1020.
SceneObject* Area(const char* name, Transform* parent, float top, float height) {
    SceneObject* area = ui::Child(name, parent);
    ui::Place(area, {0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-80, height});
    return area;
}

// The template stays inactive and has an empty label: it is a model handed to the checker, not a
// button to show as it is.
SceneObject* StoreButtonTemplate(const char* name, Transform* parent) {
    Button* button = ui::LabelledButton(name, parent, "", ui::palette::Sky, Color::white, 34);
    ui::Place(button->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {320, 90});
    button->GameObject()->SetActive(false);
    return button->GameObject();
}

// The strips must not overlap within the panel's 560 height: title 40 to 120, message 130 to 280,
// store buttons 300 to 400. The "not now" button is anchored to the bottom, 40 up and 90 high, so
// it covers 430 to 520.
void BuildUpdatePanel(AppVersionChecker& checker, Transform* root) {
    Image* panel = OverlayPanel("UpdatePanel", root, {1100, 560});
    Transform* card = panel->GetTransform();
    ui::Label("Title", Area("TitleArea", card, 40, 80)->GetTransform(), "Une nouvelle version est disponible",
              48, ui::palette::Ink);
    SceneObject* message = Area("MessageArea", card, 130, 150);
    ui::RichLabel("Message", message->GetTransform(), "", 32, ui::palette::SoftInk);
    SceneObject* buttons = Area("StoreButtons", card, 300, 100);
    auto* layout = buttons->AddComponent<HorizontalLayoutGroup>();
    // Two store buttons of 320 with this gap take 670, which fits the 1020-wide strip.
    layout->spacing = 30;
    layout->childAlignment = TextAnchor::MiddleCenter;
    Button* notNow =
        ui::LabelledButton("NotNow", card, "Plus tard", ui::palette::Leaf, Color::white, 36, true);
    ui::Place(notNow->GameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {320, 90});

    checker.updatePanel = panel->GameObject();
    // The target is the strip; the label that shows the text is its child.
    checker.messageTarget = message;
    checker.buttonParent = buttons->GetTransform();
    // Both templates are parented to the card rather than to the button row, so they are not among
    // the children the row lays out.
    checker.iosButtonTemplate = StoreButtonTemplate("AppStoreTemplate", card);
    checker.androidButtonTemplate = StoreButtonTemplate("GooglePlayTemplate", card);
    checker.notNowButton = notNow->GameObject();
}

// In place of the card's progress bar and status line, which then have nothing left to say: the check
// is over, and no "Vérification de la version…" shows beside its answer.
void BuildUpToDatePanel(AppVersionChecker& checker, Transform* root) {
    Image* panel = OverlayPanel("UpToDatePanel", root, {880, 170});
    ui::RectOf(panel->GameObject())->SetAnchoredPosition({0, -145});
    ui::Label("Message", panel->GetTransform(), "L’application est à jour", 44, ui::palette::Leaf);
    checker.upToDatePanel = panel->GameObject();
}

}  // namespace

// Needs RegisterAppSettings to have run: without it the default settings apply and the network
// budget passed on is null.
void BuildBootScene(Scene&) {
    const AppSettings& settings = CurrentAppSettings();
    StartupScreen screen = BuildStartupScreen("Vérification de la version…");
    auto* checker = SceneObject::Create("AppVersionChecker")->AddComponent<AppVersionChecker>();
    checker->remoteTxtUrl = settings.ContentUrl("AppVersion.txt");
    // The same number limits a request and sizes the shared budget, 4 seconds by default.
    checker->requestTimeoutSeconds = settings.startupNetworkBudgetSeconds;
    checker->networkBudget = settings.startupNetworkBudget;
    ShowTimeWhileWaiting(screen, settings.startupNetworkBudget);
    checker->notNowSceneName = scenes::TRANSLATIONS;
    checker->upToDateDelaySeconds = 1;
    BuildUpdatePanel(*checker, screen.root->GetTransform());
    BuildUpToDatePanel(*checker, screen.root->GetTransform());
    Log::Info("[App] Scène Boot construite.");
}
