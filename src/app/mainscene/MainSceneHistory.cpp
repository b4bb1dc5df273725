// MainSceneHistory: the watch-time tracker beside the router, and the parent's "Ce qu'il a regardé" page
// (chart, channel lines, clearing behind a confirmation), opened from the parent settings.
#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "device/BedtimeGuard.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "parent/ParentAdminModeService.h"
#include "platform/webview/CanvasWebView.h"
#include "stats/WatchHistoryChart.h"
#include "stats/WatchHistoryPage.h"
#include "stats/WatchTimeTracker.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/WebViewLoadFailurePanel.h"
#include "webview/WebViewLoadingCover.h"

using namespace eng;

namespace {

// Over the parent settings it is opened from; its confirmation over it.
constexpr int HISTORY_CANVAS_ORDER = 30;
constexpr int CONFIRM_CANVAS_ORDER = 31;
const Vector2 CARD_SIZE{1500, 900};
// The chart's area and the list's column, from the card's top left (y downwards).
const Rect CHART_AREA{60, 190, 820, 470};
// The chart ends at 190 + 470 = 660, so the day names start 15 units under it. The totals follow
// at 715 and end at 751.
constexpr float DAY_LABELS_Y = 675;
// The chart's right edge is at 60 + 820 = 880, which leaves 50 units before the list. The list
// ends at 1450, 50 short of the card's right edge.
constexpr float LIST_X = 930;
constexpr float LIST_WIDTH = 520;
constexpr float LIST_Y = 200;
// This height limits how many channels can be listed. The lines start at 200 and the 50-unit
// "More" text follows them, all above the clear button at 780: eight lines fit (200 + 512 + 50 =
// 762), a ninth would reach 826.
constexpr float LINE_HEIGHT = 64;

// `area` is measured from the parent's top left with y downwards, while ui::Place counts y upwards
// from the anchor, hence the sign change: an area at y 780 is placed at -780. The button is built
// with `label`, and its Text is then tied to `key`.
Button* ButtonAt(const char* name, Transform* parent, const std::string& label, Color color, Rect area,
                 const char* key) {
    Button* button = ui::LabelledButton(name, parent, label, color, Color::white, 32);
    ui::Place(button->GameObject(), {0, 1}, {0, 1}, {0, 1}, {area.x, -area.y}, area.Size());
    ui::Localized(button->GetComponentInChildren<Text>(true), key);
    return button;
}

// Fills the page's chart, its day texts and its empty state. The day texts are children of the
// card, not of the chart, so their x has to include the chart's own left edge.
void BuildChart(WatchHistoryPage& page, Transform* card) {
    SceneObject* chartObject = ui::Child("Chart", card);
    ui::Place(chartObject, {0, 1}, {0, 1}, {0, 1}, {CHART_AREA.x, -CHART_AREA.y}, CHART_AREA.Size());
    page.chart = chartObject->AddComponent<WatchHistoryChart>();
    page.chart->raycastTarget = false;
    // Equal columns keep a day's name and total centred under its share of the chart. With seven
    // days, as the page's texts say, a column is 820 / 7, about 117 units, and the third one (day
    // 2) starts near 60 + 234 = 294.
    const float column = CHART_AREA.width / WatchHistoryPage::SHOWN_DAYS;
    for (int day = 0; day < WatchHistoryPage::SHOWN_DAYS; ++day) {
        const float x = CHART_AREA.x + day * column;
        page.dayLabels[day] = ui::LabelAt("Day", card, {x, DAY_LABELS_Y, column, 40}, "", 28,
                                          ui::palette::Ink, TextAnchor::MiddleCenter);
        page.dayTotals[day] = ui::LabelAt("DayTotal", card, {x, DAY_LABELS_Y + 40, column, 36}, "", 24,
                                          ui::palette::SoftInk, TextAnchor::MiddleCenter);
    }
    SceneObject* empty = ui::Child("Empty", card);
    // The message takes the chart's exact rectangle, so it stands where the chart would be.
    ui::Place(empty, {0, 1}, {0, 1}, {0, 1}, {CHART_AREA.x, -CHART_AREA.y}, CHART_AREA.Size());
    ui::Localized(ui::Label("Text", empty->GetTransform(), "Rien de regardé ces 7 derniers jours.", 34,
                            ui::palette::SoftInk),
                  "history.empty");
    page.emptyState = empty;
}

void BuildChannelLines(WatchHistoryPage& page, Transform* card) {
    // The lines are built once, in a fixed number and with empty names. An entry keeps the line's
    // object, swatch and name together, so the page can refill or hide a line without building
    // anything.
    for (int index = 0; index < WatchHistoryPage::LISTED_CHANNELS; ++index) {
        SceneObject* line = ui::Child("ChannelLine", card);
        ui::Place(line, {0, 1}, {0, 1}, {0, 1}, {LIST_X, -(LIST_Y + index * LINE_HEIGHT)},
                  {LIST_WIDTH, LINE_HEIGHT});
        Image* swatch = ui::Panel("Swatch", line->GetTransform(), ui::palette::Sky);
        ui::Place(swatch->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {36, 36});
        page.channelLines[index] = {
            line, swatch,
            ui::LabelAt("Name", line->GetTransform(), {52, 0, LIST_WIDTH - 52, LINE_HEIGHT}, "", 30,
                        ui::palette::Ink)};
    }
    page.moreText = ui::LabelAt(
        "More", card, {LIST_X, LIST_Y + WatchHistoryPage::LISTED_CHANNELS * LINE_HEIGHT, LIST_WIDTH, 50}, "",
        26, ui::palette::SoftInk);
}

// "Effacer tout l'historique ?" with its two answers, over the page.
void BuildConfirmation(WatchHistoryPage& page) {
    // This canvas is not a child of the page's, so hiding the page does not hide the question.
    // Code that closes the page from outside has to close this one too, as BuildWatchHistory does.
    SceneObject* canvas = ui::ScreenCanvas("WatchHistoryConfirmCanvas", CONFIRM_CANVAS_ORDER);
    Transform* card = ui::VeiledCard(canvas->GetTransform(), {900, 380})->GetTransform();
    ui::Localized(ui::LabelAt("Question", card, {60, 50, 780, 150}, "Effacer tout l'historique ?", 40,
                              ui::palette::Ink, TextAnchor::MiddleCenter),
                  "history.clear.question");
    // The answers span 110 to 430 and 470 to 790 on the 900-unit card: 40 units apart, with 110
    // free on both sides.
    page.confirmClearButton = ButtonAt("ConfirmClear", card, "Effacer", ui::palette::Berry,
                                       {110, 240, 320, 90}, "history.clear.confirm");
    page.cancelClearButton = ButtonAt("CancelClear", card, "Annuler", ui::palette::Sky, {470, 240, 320, 90},
                                      "history.clear.cancel");
    page.confirmation = canvas;
    canvas->SetActive(false);
}

SceneObject* BuildHistoryPage(WatchTimeTracker& tracker) {
    SceneObject* canvas = ui::ScreenCanvas("WatchHistoryCanvas", HISTORY_CANVAS_ORDER);
    Transform* card = ui::VeiledCard(canvas->GetTransform(), CARD_SIZE)->GetTransform();
    ui::Localized(ui::LabelAt("Title", card, {60, 40, 1100, 70}, "Ce qu'il a regardé", 50, ui::palette::Ink),
                  "history.title");
    ui::Localized(
        ui::LabelAt("Subtitle", card, {60, 112, 900, 44}, "Les 7 derniers jours", 28, ui::palette::SoftInk),
        "history.subtitle");
    Button* close = ui::LabelledButton("Close", card, "✕", ui::palette::Berry, Color::white, 40);
    ui::Place(close->GameObject(), {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {80, 80});
    ui::HideOnClick(close, canvas);

    // The component sits on the canvas itself, because BuildWatchHistory gets it with GetComponent
    // on the returned object.
    auto* page = canvas->AddComponent<WatchHistoryPage>();
    page->tracker = &tracker;
    BuildChart(*page, card);
    BuildChannelLines(*page, card);
    ui::Localized(ui::LabelAt("Private", card, {60, 800, 800, 50}, "L'historique reste sur cet appareil.", 26,
                              ui::palette::SoftInk),
                  "history.private");
    // x is 1500 - 460 = 1040, so the 400-unit button ends 60 units from the card's right edge.
    page->clearButton = ButtonAt("Clear", card, "Effacer l'historique", ui::palette::Berry,
                                 {CARD_SIZE.x - 460, 780, 400, 84}, "history.clear");
    BuildConfirmation(*page);
    canvas->SetActive(false);
    return canvas;
}

// Everything that lies over the page while a channel is open but not seen (so this builder comes after
// the builders of those screens).
std::vector<Ref<SceneObject>> CoveringScreens(const MainSceneParts& parts) {
    // The screens are copied into the list now, so one assigned to its part later would not count
    // as covering the page. The cover, the web view and the bedtime guard are used without a test
    // here; BuildWatchHistory names them in RequireParts first.
    std::vector<Ref<SceneObject>> screens = {parts.limitScreen, parts.loadingCover->coverRoot};
    Transform* page = parts.webView->GetTransform()->Parent();
    // The failure panel is optional and is looked for on the web view's parent. With no parent, or
    // no panel on it, the list simply goes without it.
    if (auto* failure = page ? page->GameObject()->GetComponent<WebViewLoadFailurePanel>() : nullptr)
        screens.emplace_back(failure->panelRoot);
    screens.emplace_back(parts.bedtime->nightScreen);
    return screens;
}

}  // namespace

void BuildWatchHistory(MainSceneParts& parts) {
    RequireParts("BuildWatchHistory", {{"parentMode", parts.parentMode},
                                       {"router", parts.router},
                                       {"webView", parts.webView},
                                       {"loadingCover", parts.loadingCover},
                                       {"limitScreen", parts.limitScreen},
                                       {"bedtime", parts.bedtime},
                                       {"settingsCanvas", parts.settingsCanvas}});
    // The tracker gets an object of its own instead of a place on the page's canvas, which starts
    // inactive and is switched on when the parent opens it.
    auto* tracker = SceneObject::Create("WatchTimeTracker")->AddComponent<WatchTimeTracker>();
    tracker->router = parts.router;
    tracker->webView = parts.webView->GameObject();
    tracker->coveringScreens = CoveringScreens(parts);
    parts.parentMode->KeepInformed(tracker, &WatchTimeTracker::SetParentMode);

    parts.tracker = tracker;
    Ref<SceneObject> history(BuildHistoryPage(*tracker));
    parts.historyPage = history->GetComponent<WatchHistoryPage>();
    CloseWhenParentModeEnds(parts, history.Get());
    // The confirmation needs its own registration: if parent mode ended while the question was up,
    // hiding the page alone would leave it on the screen.
    CloseWhenParentModeEnds(parts, history->GetComponent<WatchHistoryPage>()->confirmation.Get());
    // The card is found by its object name. If the settings rename it, the button goes on the
    // canvas itself and takes its position from the canvas's top left.
    Transform* card = parts.settingsCanvas->GetTransform()->Find("Card");
    Button* open = ui::LabelledButton("OpenHistory", card ? card : parts.settingsCanvas->GetTransform(),
                                      "Ce qu'il a regardé", ui::palette::Sky, Color::white, 28);
    ui::Place(open->GameObject(), {0, 1}, {0, 1}, {0, 1}, {30, -33}, {380, 64});
    // The key is the one of the page's title, so the button and the page it opens share one
    // translation.
    ui::Localized(open->GetComponentInChildren<Text>(true), "history.title");
    // The listener holds a Ref and tests it, so a tap after the canvas is gone does nothing.
    open->onClick.AddListener([history] {
        if (history) history->SetActive(true);
    });
}
