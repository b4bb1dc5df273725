// MainScene: the main scene "MainApp" and the builders of its pieces, each in its own file; the
// pieces meet through MainSceneParts.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace eng {
class Scene;
class SceneObject;
class Transform;
}  // namespace eng

namespace plat {
class CanvasWebView;
}

class ChannelListView;
class WebViewMaskPanelsController;
class ChannelWebViewRouter;
class WebViewLoadingCover;
class ParentAdminModeService;
class NotificationManager;
class PinDoorControllerTMP;
class BedtimeGuard;
class ConfirmDialog;
class DailyScreenTimeLimiter;
class WatchTimeTracker;
class WatchHistoryPage;

void BuildMainScene(eng::Scene& scene);

// What one piece of the main scene hands to the next.
struct MainSceneParts {
    ParentAdminModeService* parentMode = nullptr;
    NotificationManager* toasts = nullptr;   // the scene's toast manager; bars with buttons join keepClearOf
    eng::SceneObject* canvas = nullptr;      // the main screen canvas
    eng::Transform* topBar = nullptr;        // the bar above the list
    eng::SceneObject* listScreen = nullptr;  // the channel list's screen
    ChannelListView* list = nullptr;
    eng::SceneObject* webCanvas = nullptr;  // the web view's canvas, shown while a channel is open
    eng::Transform* webToolbar = nullptr;   // the bar above an open page
    ChannelWebViewRouter* router = nullptr;
    plat::CanvasWebView* webView = nullptr;
    WebViewMaskPanelsController* masks = nullptr;
    WebViewLoadingCover* loadingCover = nullptr;  // over the page until a tapped channel shows
    eng::SceneObject* formCanvas = nullptr;       // the channel form's canvas (parent mode)
    eng::SceneObject* pickerOverlay = nullptr;
    PinDoorControllerTMP* pinDoor = nullptr;
    eng::SceneObject* settingsCanvas = nullptr;   // the parent settings, opened from the parent bar
    eng::Transform* screenTimeSection = nullptr;  // the parent settings' screen-time block
    eng::Transform* quitSection = nullptr;        // the parent settings' block with the quit button
    eng::SceneObject* limitScreen = nullptr;      // over the app when the day's screen time is spent
    DailyScreenTimeLimiter* limiter = nullptr;    // the watching child's allowance
    // The bedtime hours: IsNightScreenShown and OnNightScreenChanged tell when the night screen is up.
    BedtimeGuard* bedtime = nullptr;
    WatchTimeTracker* tracker = nullptr;
    WatchHistoryPage* historyPage = nullptr;  // "Ce qu'il a regardé"
};

// A builder of one piece of the main scene, with its name for error messages.
struct MainSceneBuilder {
    const char* name;
    void (*build)(MainSceneParts& parts);
};

// The builders in the order BuildMainScene runs them: each needs parts that earlier ones fill.
const std::vector<MainSceneBuilder>& MainSceneBuilders();

// One part a builder needs: its field name in MainSceneParts and its value.
struct NeededPart {
    const char* name;
    const void* value;
};

// Throws std::logic_error naming the builder and each needed part still empty, so that builders
// called out of order fail at start-up with a clear message instead of dereferencing null.
void RequireParts(const char* builder, std::initializer_list<NeededPart> needed);

// "Quitter le mode parent" and "Réglages" side by side in a row of `parent` that the caller places; the
// row shows only in parent mode (followed from `host`, an object active whenever the row may show). Its
// objects are named "ParentBar", "LeaveParentMode" and "OpenSettings" after `prefix`.
eng::SceneObject* BuildParentModeRow(MainSceneParts& parts, eng::Transform* parent, eng::SceneObject& host,
                                     const std::string& prefix);
// Hides `screen` (a parent's screen or card) when parent mode ends, however it ends.
void CloseWhenParentModeEnds(MainSceneParts& parts, eng::SceneObject* screen);
// "Supprimer … ?" with what the delete will do, "Supprimer" and "Annuler", on a canvas of its own
// (hidden until asked, closed when parent mode ends).
ConfirmDialog* BuildDeleteConfirmation(MainSceneParts& parts, const char* canvasName, int sortingOrder);

// Kept-alive services: catalogue, translations, masking switch, parent mode, toasts, orientation.
void BuildMainServices(MainSceneParts& parts);
// The main canvas, its event system, background and top bar.
void BuildMainCanvas(MainSceneParts& parts);
// The channel list with its default templates.
void BuildChannelList(MainSceneParts& parts);
// The web view canvas: the page, its chrome, the router with its rules, the mask panels.
void BuildWebPanel(MainSceneParts& parts);
// Over the page: the loading cover of a tapped channel and the panel of a page that failed.
void BuildWebPageStates(MainSceneParts& parts, eng::Transform* page);
// The bridge from a tapped channel to the router (and to the loading cover).
void WireChannelOpening(MainSceneParts& parts);
// The parent entry: the discreet button, the PIN door, the gate and the parent settings.
void BuildParentEntry(MainSceneParts& parts);
// The channel form and the web picker, shown by the parent screens' orchestrator.
void BuildParentEditing(MainSceneParts& parts);
// The screen-time limiter with its settings and limit-reached screen, the quit button and countdown.
void BuildDeviceControls(MainSceneParts& parts);
// The parent settings' export and import of the parent's list, with the import's confirmation.
void BuildListTransfer(MainSceneParts& parts);
// The watch-time tracker and the parent settings' "Ce qu'il a regardé" page.
void BuildWatchHistory(MainSceneParts& parts);
// "Qui regarde ?", the watching child's badge, the watching child handed to every part, and the limit
// screen's extra time.
void BuildChildren(MainSceneParts& parts);
// The parent's page on the home network: its service over the children, its settings card, its toasts.
void BuildPhoneControl(MainSceneParts& parts);
