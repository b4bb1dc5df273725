// MainSceneDevice: the daily screen-time limiter (its settings in the parent panel, its
// limit-reached screen over the app), the bedtime hours (their card, the night screen) and the quit
// button with its countdown overlay.
#include "app/kit/UiKit.h"
#include "app/mainscene/AllowanceFieldsLock.h"
#include "app/mainscene/MainScene.h"
#include "browse/ChannelListView.h"
#include "device/AppQuitCountdown.h"
#include "device/BedtimeGuard.h"
#include "device/DailyScreenTimeLimiter.h"
#include "device/ScreenTimeLeftIndicator.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "parent/PanelAutoDisableOnParentOrPin.h"
#include "parent/ParentAdminModeService.h"
#include "parent/PinDoorControllerTMP.h"
#include "webview/HideWebViewOnEnable.h"
#include "widgets/ProgressRingUI.h"
#include "widgets/SleepingMoonUI.h"

using namespace eng;

namespace {

constexpr int LIMIT_CANVAS_ORDER = 25;
// Over the limit screen, under the parent's screens.
constexpr int NIGHT_CANVAS_ORDER = 26;
constexpr int QUIT_CANVAS_ORDER = 40;
// Cards opened from the parent settings lie over them.
constexpr int SETTINGS_CARD_CANVAS_ORDER = 30;
constexpr float WEEKDAY_COLUMN = 176;
// "Heures de coucher…" under "Jour par jour…", their right ends lined up.
constexpr Vector2 BEDTIME_BUTTON_AT{250, -320};
constexpr float BEDTIME_BUTTON_WIDTH = 330;

Button* SectionButton(Transform* section, const char* name, const std::string& label, Color color, Vector2 at,
                      float width) {
    Button* button = ui::LabelledButton(name, section, label, color, Color::white, 28);
    ui::Place(button->GameObject(), {0, 1}, {0, 1}, {0, 1}, at, {width, 64});
    return button;
}

// A label in `section`, its area measured from the section's top left (y downwards).
Text* SectionText(const char* name, Transform* section, Rect area, const std::string& text, float size,
                  Color color, TextAnchor alignment) {
    SceneObject* object = ui::Child(name, section);
    ui::Place(object, {0, 1}, {0, 1}, {0, 1}, {area.x, -area.y}, area.Size());
    return ui::Label("Text", object->GetTransform(), text, size, color, alignment);
}

// A two-digit field for the allowance with its unit after it, in a group of their own; returns the field.
InputField* AllowanceField(Transform* section, const char* name, const char* unit, float x) {
    SceneObject* group = ui::Child((std::string(name) + "Group").c_str(), section);
    ui::Place(group, {0, 1}, {0, 1}, {0, 1}, {x, 0}, {200, 70});
    group->AddComponent<CanvasGroup>();
    InputField* field = ui::Field(name, group->GetTransform(), "0", InputField::ContentType::IntegerNumber);
    ui::Place(field->GameObject(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {120, 70});
    field->characterLimit = 2;
    SectionText("Unit", group->GetTransform(), {132, 0, 70, 70}, unit, 30, ui::palette::SoftInk,
                TextAnchor::MiddleLeft);
    return field;
}

// Where a field's refusal is told, empty until then.
Text* HintText(Transform* section, Rect area) {
    return SectionText("Hint", section, area, "", 26, ui::palette::HintInk, TextAnchor::MiddleLeft);
}

// Day by day, the fields above give way to the days' card; a note beside them says so.
void LockAllowanceFieldsDayByDay(DailyScreenTimeLimiter& limiter, Transform* section) {
    auto* lock = section->GameObject()->AddComponent<AllowanceFieldsLock>();
    lock->sameEveryDay = limiter.sameEveryDayToggle;
    for (InputField* field : {limiter.hoursInput.Get(), limiter.minutesInput.Get()})
        lock->fieldGroups.emplace_back(
            field->GetTransform()->Parent()->GameObject()->GetComponent<CanvasGroup>());
    Text* note = SectionText("DayByDayNote", section, {410, 0, 170, 70}, "Réglé jour par jour", 24,
                             ui::palette::SoftInk, TextAnchor::MiddleLeft);
    lock->note = note->GetTransform()->Parent()->GameObject();
    lock->note->SetActive(false);
}

// A tap on `button` shows `screen`.
void ShowOnClick(Button* button, SceneObject* screen) {
    Ref<SceneObject> target(screen);
    button->onClick.AddListener([target] {
        if (target) target->SetActive(true);
    });
}

// "Terminé" at the foot of a card, which hides the card's canvas.
void AddDoneButton(Transform* content, SceneObject* canvas, const char* name) {
    Button* done = ui::LabelledButton(name, content, "Terminé", ui::palette::Leaf, Color::white, 34);
    ui::Place(done->GameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 36}, {300, 84});
    ui::HideOnClick(done, canvas);
}

// A card opened over the parent settings: its canvas, and the card to fill under its title.
struct SettingsCard {
    SceneObject* canvas;
    Transform* content;
};

SettingsCard BuildSettingsCard(const char* canvasName, float width, const std::string& title) {
    SceneObject* canvas = ui::ScreenCanvas(canvasName, SETTINGS_CARD_CANVAS_ORDER);
    Transform* content = ui::VeiledCard(canvas->GetTransform(), {width, 560})->GetTransform();
    SectionText("Title", content, {60, 40, width - 120, 70}, title, 46, ui::palette::Ink,
                TextAnchor::MiddleLeft);
    return {canvas, content};
}

// The card's switch under its title, its label on its right.
Toggle* CardSwitch(Transform* content, const char* name, const std::string& label, float labelWidth) {
    SceneObject* area = ui::Child(name, content);
    ui::Place(area, {0, 1}, {0, 1}, {0, 1}, {60, -140}, {labelWidth + 140, 60});
    return ui::Switch("Toggle", area->GetTransform(), label, labelWidth);
}

// The allowance day by day: "Même durée tous les jours" and the minutes of each day, Monday first.
SceneObject* BuildWeekdayAllowanceCard(DailyScreenTimeLimiter& limiter) {
    auto [canvas, content] = BuildSettingsCard("WeekdayAllowanceCanvas", 1340, "Temps d’écran jour par jour");
    limiter.sameEveryDayToggle = CardSwitch(content, "SameEveryDay", "Même durée tous les jours", 560);
    for (int day = 0; day < WeekdayAllowance::DAYS; ++day) {
        const float x = 60 + day * WEEKDAY_COLUMN;
        SectionText(WeekdayAllowance::DAY_NAMES[day], content, {x, 240, 150, 50},
                    WeekdayAllowance::DAY_NAMES[day], 30, ui::palette::SoftInk, TextAnchor::MiddleCenter);
        InputField* field =
            ui::Field(WeekdayAllowance::DAY_NAMES[day], content, "0", InputField::ContentType::IntegerNumber);
        ui::Place(field->GameObject(), {0, 1}, {0, 1}, {0, 1}, {x, -295}, {150, 70});
        limiter.weekdayInputs[day] = field;
    }
    SectionText("Unit", content, {60, 375, 1220, 40}, "minutes par jour", 30, ui::palette::SoftInk,
                TextAnchor::MiddleLeft);
    limiter.weekdaysHint = HintText(content, {60, 420, 1220, 36});
    AddDoneButton(content, canvas, "WeekdaysDone");
    canvas->SetActive(false);
    return canvas;
}

// Hours and minutes of the allowance, the switches and the remaining time as "HH : MM".
void BuildScreenTimeSettings(MainSceneParts& parts, DailyScreenTimeLimiter& limiter, Transform* section) {
    limiter.hoursInput = AllowanceField(section, "Hours", "h", 0);
    limiter.minutesInput = AllowanceField(section, "Minutes", "min", 200);
    limiter.allowanceHint = HintText(section, {0, 152, 560, 26});
    limiter.enableButton = SectionButton(section, "Enable", "Activer", ui::palette::Leaf, {0, -90}, 180);
    limiter.disableButton =
        SectionButton(section, "Disable", "Désactiver", ui::palette::Berry, {0, -90}, 180);
    limiter.resetButton =
        SectionButton(section, "Reset", "Remettre à zéro", ui::palette::Sky, {200, -90}, 300);
    SectionText("RemainingCaption", section, {0, 176, 560, 40}, "Temps restant aujourd’hui", 26,
                ui::palette::SoftInk, TextAnchor::MiddleLeft);
    // The colon sits between the digits whatever their width.
    constexpr float top = 216;
    limiter.txtHours = SectionText("RemainingHours", section, {0, top, 130, 100}, "", 80, ui::palette::Ink,
                                   TextAnchor::MiddleRight);
    limiter.txtColon = SectionText("RemainingColon", section, {130, top, 60, 100}, ":", 80, ui::palette::Ink,
                                   TextAnchor::MiddleCenter);
    limiter.txtMinutes = SectionText("RemainingMinutes", section, {190, top, 130, 100}, "", 80,
                                     ui::palette::Ink, TextAnchor::MiddleLeft);
    Button* weekdays =
        SectionButton(section, "OpenWeekdays", "Jour par jour…", ui::palette::Sky, {330, -236}, 250);
    SceneObject* card = BuildWeekdayAllowanceCard(limiter);
    LockAllowanceFieldsDayByDay(limiter, section);
    CloseWhenParentModeEnds(parts, card);
    ShowOnClick(weekdays, card);
}

// What a calm full-screen night says, and the names of its canvas and of its parent's entry.
struct RestScreen {
    const char* canvasName;
    int sortingOrder;
    // The parent's buttons are named after this ("LimitParentEntry", "LimitOpenSettings"…).
    const char* buttonsPrefix;
    std::string message;
    const char* translationKey;
    // In parent mode the screen steps aside and the parent sees the app (the night screen); otherwise
    // it stays, and only the parent's buttons change.
    bool stepsAsideInParentMode;
};

// The parent's way past the limit or night screen, where the list has its own: the PIN door ("Parents",
// gone in parent mode), and in parent mode the parent bar's "Quitter le mode parent" and "Réglages".
void BuildRestParentButtons(MainSceneParts& parts, SceneObject* canvas, Transform* screen,
                            const std::string& prefix) {
    Button* entry = ui::LabelledButton((prefix + "ParentEntry").c_str(), screen, "Parents",
                                       ui::palette::TwilightButton, ui::palette::TwilightInk, 28);
    ui::Place(entry->GameObject(), {1, 1}, {1, 1}, {1, 1}, {-40, -34}, {190, 64});
    entry->onClick.AddPersistentListener(parts.pinDoor, &PinDoorControllerTMP::OpenPinPanel);
    auto* hideInParentMode = canvas->AddComponent<PanelAutoDisableOnParentOrPin>();
    hideInParentMode->panelToDisable = entry->GameObject();
    hideInParentMode->autoReenableOnKid = true;
    SceneObject* row = BuildParentModeRow(parts, screen, *canvas, prefix);
    ui::Place(row, {1, 1}, {1, 1}, {1, 1}, {-40, -24}, {620, 84});
}

// A calm night over everything but the parent's controls: the sleeping moon over the screen's message.
// Showing it closes an open channel page, silenced as its close button does.
SceneObject* BuildRestScreen(MainSceneParts& parts, const RestScreen& rest) {
    SceneObject* canvas = ui::ScreenCanvas(rest.canvasName, rest.sortingOrder);
    SceneObject* screen = ui::Child("Screen", canvas->GetTransform());
    ui::Fill(screen);
    Image* background = ui::Panel("Background", screen->GetTransform(), ui::palette::Twilight, false);
    ui::Fill(background->GameObject());
    background->raycastTarget = true;
    SceneObject* moon = ui::Child("Moon", screen->GetTransform());
    moon->AddComponent<SleepingMoonUI>()->raycastTarget = false;
    ui::Place(moon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {340, 340});
    SceneObject* area = ui::Child("Message", screen->GetTransform());
    ui::Place(area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1400, 240});
    ui::Localized(ui::Label("Text", area->GetTransform(), rest.message, 60, Color::white),
                  rest.translationKey);
    BuildRestParentButtons(parts, canvas, screen->GetTransform(), rest.buttonsPrefix);
    // On the screen, not the canvas: a screen that stepped aside for a parent closes the page again
    // when it comes back.
    screen->AddComponent<HideWebViewOnEnable>()->router = parts.router;
    if (rest.stepsAsideInParentMode) {
        auto* aside = canvas->AddComponent<PanelAutoDisableOnParentOrPin>();
        aside->panelToDisable = screen;
        aside->autoReenableOnKid = true;
    }
    canvas->SetActive(false);
    return canvas;
}

// A calm ring of the time left in `bar`, centred `fromRight` units from its right end.
void AddTimeLeftRing(DailyScreenTimeLimiter& limiter, Transform* bar, float fromRight) {
    if (!bar) return;
    SceneObject* object = ui::Child("TimeLeft", bar);
    ui::Place(object, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-fromRight, 0}, {56, 56});
    auto* ring = object->AddComponent<ProgressRingUI>();
    ring->SetColor(ui::palette::Sky);
    ring->trackColor = ui::palette::RingTrack;
    ring->raycastTarget = false;
    object->SetActive(false);
    auto* indicator = bar->GameObject()->AddComponent<ScreenTimeLeftIndicator>();
    indicator->limiter = &limiter;
    indicator->ring = ring;
}

void BuildScreenTime(MainSceneParts& parts) {
    auto* limiter = SceneObject::Create("DailyScreenTimeLimiter")->AddComponent<DailyScreenTimeLimiter>();
    parts.parentMode->KeepInformed(limiter, &DailyScreenTimeLimiter::SetParentMode);
    // The last minutes are told from the limiter's own object, which stays on whatever screen shows.
    auto* notices = limiter->GameObject()->AddComponent<ScreenTimeLeftIndicator>();
    notices->limiter = limiter;
    notices->announceLastMinutes = true;
    AddTimeLeftRing(*limiter, parts.topBar, 300);
    AddTimeLeftRing(*limiter, parts.webToolbar, 300);
    BuildScreenTimeSettings(parts, *limiter, parts.screenTimeSection);
    SceneObject* limitScreen =
        BuildRestScreen(parts, {"LimitReachedCanvas", LIMIT_CANVAS_ORDER, "Limit",
                                "C’est fini pour aujourd’hui !\nÀ demain pour de nouvelles vidéos.",
                                "screentime.limit.reached", false});
    parts.limitScreen = limitScreen;
    parts.limiter = limiter;
    limiter->activateOnLimitReached = {limitScreen};
    limiter->deactivateOnLimitReached = {parts.list->GameObject()};
}

// A time of the bedtime hours, "HH:MM", after its caption.
InputField* BedtimeField(Transform* content, const char* name, const char* caption, float x) {
    SectionText("Caption", content, {x, 250, 70, 70}, caption, 34, ui::palette::SoftInk,
                TextAnchor::MiddleLeft);
    InputField* field = ui::Field(name, content, "00:00", InputField::ContentType::Standard);
    ui::Place(field->GameObject(), {0, 1}, {0, 1}, {0, 1}, {x + 70, -250}, {190, 70});
    return field;
}

// "Heures de coucher": on or off, and from when to when the night screen stands in for the videos.
SceneObject* BuildBedtimeCard(BedtimeGuard& guard) {
    auto [canvas, content] = BuildSettingsCard("BedtimeCanvas", 1100, "Heures de coucher");
    guard.enabledToggle = CardSwitch(content, "Enabled", "Écran de nuit aux heures de coucher", 760);
    guard.fromInput = BedtimeField(content, "From", "De", 60);
    guard.toInput = BedtimeField(content, "To", "à", 400);
    SectionText("Note", content, {60, 345, 980, 40},
                "Pendant ces heures, l’écran de nuit remplace les vidéos.", 28, ui::palette::SoftInk,
                TextAnchor::MiddleLeft);
    guard.hint = HintText(content, {60, 392, 980, 40});
    AddDoneButton(content, canvas, "BedtimeDone");
    canvas->SetActive(false);
    return canvas;
}

// The night screen within the bedtime hours, and the button of the settings that opens their card.
void BuildBedtime(MainSceneParts& parts) {
    auto* guard = SceneObject::Create("BedtimeGuard")->AddComponent<BedtimeGuard>();
    guard->nightScreen = BuildRestScreen(parts, {"NightCanvas", NIGHT_CANVAS_ORDER, "Night",
                                                 "C'est l'heure de dormir !", "bedtime.night", true});
    Button* open = SectionButton(parts.screenTimeSection, "OpenBedtime", "Heures de coucher…",
                                 ui::palette::Dusk, BEDTIME_BUTTON_AT, BEDTIME_BUTTON_WIDTH);
    SceneObject* card = BuildBedtimeCard(*guard);
    CloseWhenParentModeEnds(parts, card);
    ShowOnClick(open, card);
    parts.bedtime = guard;
}

// A full-screen overlay with the countdown and a cancel button; the quit button in the settings.
void BuildQuit(MainSceneParts& parts) {
    SceneObject* canvas = ui::ScreenCanvas("QuitCountdownCanvas", QUIT_CANVAS_ORDER);
    Image* veil = ui::Panel("Veil", canvas->GetTransform(), ui::palette::Veil, false);
    ui::Fill(veil->GameObject());
    veil->raycastTarget = true;
    Image* card = ui::Panel("Card", canvas->GetTransform(), ui::palette::Background);
    ui::Place(card->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1100, 420});
    SceneObject* message = ui::Child("Message", card->GetTransform());
    ui::Place(message, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 220});
    // The countdown runs beside its overlay, which it hides by deactivating it.
    auto* quit = SceneObject::Create("AppQuitCountdown")->AddComponent<AppQuitCountdown>();
    quit->overlay = canvas->AddComponent<CanvasGroup>();
    quit->label = ui::RichLabel("Text", message->GetTransform(), "", 40, ui::palette::Ink);
    Button* cancel =
        ui::LabelledButton("CancelQuit", card->GetTransform(), "Annuler", ui::palette::Sky, Color::white, 36);
    ui::Place(cancel->GameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 84});
    quit->cancelButton = cancel;
    canvas->SetActive(false);

    Button* quitButton =
        SectionButton(parts.quitSection, "QuitApp", "Fermer l’application", ui::palette::Berry, {0, 0}, 400);
    quitButton->onClick.AddPersistentListener(quit, &AppQuitCountdown::ShowAndQuit);
}

}  // namespace

void BuildDeviceControls(MainSceneParts& parts) {
    RequireParts("BuildDeviceControls", {{"topBar", parts.topBar},
                                         {"list", parts.list},
                                         {"webToolbar", parts.webToolbar},
                                         {"router", parts.router},
                                         {"pinDoor", parts.pinDoor},
                                         {"settingsCanvas", parts.settingsCanvas},
                                         {"screenTimeSection", parts.screenTimeSection},
                                         {"quitSection", parts.quitSection}});
    BuildScreenTime(parts);
    BuildBedtime(parts);
    BuildQuit(parts);
}
