// MainSceneSettings: the parent settings canvas, a card of labelled blocks over a veil, closed by its ✕
// button.
#include "app/mainscene/MainSceneSettings.h"

#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "device/KioskModeCore.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "masking/ParentAdminSettingsPanel.h"
#include "notify/NotificationManager.h"
#include "parent/PinDoorBypassSimpleUI.h"
#include "parent/PinDoorChangePinUI.h"
#include "parent/PinDoorControllerTMP.h"
#include "webview/StayInChannelsSetting.h"

using namespace eng;

namespace {

// Over the limit-reached screen, so that a parent can give more time.
constexpr int SETTINGS_CANVAS_ORDER = 27;
constexpr float COLUMN_WIDTH = 620;
const Vector2 CARD_SIZE{1440, 900};
// What the title row's buttons take on each side of the title.
constexpr float TITLE_SIDE_ROOM = 440;

// A titled block of the card; its content area lies under the title.
Transform* Section(Transform* card, const char* title, float x, float y, float height) {
    Image* block = ui::Panel(title, card, ui::palette::Card);
    // Callers give y as a distance down from the card's top; the sign is turned here because y
    // grows upwards.
    ui::Place(block->GameObject(), {0, 1}, {0, 1}, {0, 1}, {x, -y}, {COLUMN_WIDTH, height});
    SceneObject* heading = ui::Child("Heading", block->GetTransform());
    ui::Place(heading, {0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {-48, 50});
    ui::Label("Title", heading->GetTransform(), title, 34, ui::palette::Ink, TextAnchor::MiddleLeft);
    SceneObject* content = ui::Child("Content", block->GetTransform());
    // Leaves 12 free at the bottom and 74 at the top, where the heading ends at 62. A block of 240
    // therefore offers 154 of height, and each column 572 of width.
    ui::Place(content, {0, 0}, {1, 1}, {0.5f, 0}, {0, 12}, {-48, -86});
    return content->GetTransform();
}

// A switch with a label on its right, `y` below the top of `section`; the label is translated under
// `key` when one is given.
Toggle* LabelledToggle(Transform* section, const std::string& label, float y = 0, const char* key = nullptr) {
    Toggle* toggle = ui::Switch("Toggle", section, label, 440);
    RectTransform* rect = ui::RectOf(toggle->GameObject());
    rect->SetAnchoredPosition({0, -y});
    // Without a key the label stays as it was passed; of the switches built here only the one for
    // staying in the channels has a key.
    if (key) ui::Localized(toggle->GetComponentInChildren<Text>(true), key);
    return toggle;
}

// The position is an offset from the section's top left corner, so a negative y moves the button
// down.
Button* SmallButton(Transform* section, const char* name, const std::string& label, Color color, Vector2 at,
                    float width) {
    Button* button = ui::LabelledButton(name, section, label, color, Color::white, 28);
    ui::Place(button->GameObject(), {0, 1}, {0, 1}, {0, 1}, at, {width, 64});
    return button;
}

void BuildMaskingBlock(Transform* card) {
    Transform* section = Section(card, "Masquage des bords", 60, 120, 190);
    auto* panel = section->GameObject()->AddComponent<ParentAdminSettingsPanel>();
    panel->globalMaskingToggle = LabelledToggle(section, "Bloquer les bords des vidéos");
    SceneObject* caption = ui::Child("CaptionArea", section);
    ui::Place(caption, {0, 1}, {1, 1}, {0, 1}, {0, -72}, {0, 40});
    panel->subcaption = ui::Label("Subcaption", caption->GetTransform(), "", 24, ui::palette::SoftInk,
                                  TextAnchor::MiddleLeft);
    // The longer of its two texts fits the line at a smaller size rather than losing its end.
    panel->subcaption->SetBestFit(true, 16, 24);
}

// Kiosk mode, and keeping the pages inside the chosen channels.
void BuildKioskBlock(Transform* card) {
    Transform* section = Section(card, "Mode kiosque", 60, 330, 230);
    auto* kiosk = section->GameObject()->AddComponent<KioskModeCore>();
    kiosk->kioskToggle = LabelledToggle(section, "Épingler l’application");
    Toggle* stay =
        LabelledToggle(section, "Rester dans les chaînes choisies", 80, "parent.settings.stayInChannels");
    // The stored value is shown before the listener is added and without notifying, so building
    // the screen does not write the setting back. The router's stayInChannels function reads the
    // same setting whenever it is called, so a change here needs no further wiring.
    stay->SetIsOnWithoutNotify(StayInChannelsSetting::IsOn());
    stay->onValueChanged.AddListener([](bool on) { StayInChannelsSetting::Set(on); });
}

void BuildPinBlock(Transform* card, PinDoorControllerTMP& door, const ParentEntryButtons& entries) {
    Transform* section = Section(card, "Code parent", 60, 580, 280);
    InputField* field = ui::Field("NewPin", section, "Nouveau code", InputField::ContentType::Pin);
    ui::Place(field->GameObject(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 70});
    field->characterLimit = door.pinLength;
    Button* validate = SmallButton(section, "Validate", "Valider", ui::palette::Leaf, {320, -3}, 200);
    auto* change = section->GameObject()->AddComponent<PinDoorChangePinUI>();
    change->pinDoor = &door;
    change->pinInput = field;
    change->validateButton = validate;
    change->validateButtonObject = validate->GameObject();
    SceneObject* status = ui::Child("Status", section);
    ui::Place(status, {0, 1}, {1, 1}, {0, 1}, {0, -72}, {0, 38});
    change->statusText =
        ui::Label("Text", status->GetTransform(), "", 24, ui::palette::SoftInk, TextAnchor::MiddleLeft);
    change->statusHintColor = ui::palette::SoftInk;
    change->statusSavedColor = ui::palette::Leaf;
    change->statusMismatchColor = ui::palette::Berry;

    // Opaque: the field under it does not show through its text.
    Image* blocker = ui::Panel("NoPinCover", section, ui::palette::Card);
    ui::Place(blocker->GameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 6}, {12, 84});
    blocker->raycastTarget = true;
    ui::Label("Label", blocker->GetTransform(), "Accès sans code activé", 28, ui::palette::SoftInk);
    auto* bypass = section->GameObject()->AddComponent<PinDoorBypassSimpleUI>();
    bypass->pinInput = field;
    bypass->validateButton = validate;
    bypass->validateButtonObject = validate->GameObject();
    bypass->editBlockerOverlay = blocker->GameObject();
    bypass->bypassPindoorButton =
        SmallButton(section, "Bypass", "Entrer sans code", ui::palette::Sun, {0, -110}, 340);
    bypass->activePIndoorButton =
        SmallButton(section, "Restore", "Demander le code", ui::palette::Sky, {0, -110}, 340);
    bypass->pinAccessButton = entries.withPin->GameObject();
    bypass->noPinAccessButton = entries.withoutPin->GameObject();
}

}  // namespace

SceneObject* BuildSettingsCanvas(MainSceneParts& parts, PinDoorControllerTMP& door,
                                 const ParentEntryButtons& entries) {
    SceneObject* canvas = ui::ScreenCanvas("ParentSettingsCanvas", SETTINGS_CANVAS_ORDER);
    Image* veil = ui::Panel("Veil", canvas->GetTransform(), ui::palette::Veil, false);
    ui::Fill(veil->GameObject());
    veil->raycastTarget = true;
    Image* card = ui::Panel("Card", canvas->GetTransform(), ui::palette::Background);
    ui::Place(card->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, CARD_SIZE);
    parts.toasts->keepClearOfCards.emplace_back(ui::RectOf(card->GameObject()));
    // Between the buttons of the title row (the history on the left, the phone and the ✕ on the right): a
    // longer translation shrinks rather than running under them.
    SceneObject* title = ui::Child("TitleArea", card->GetTransform());
    ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-2 * TITLE_SIDE_ROOM, 70});
    Text* heading = ui::Label("Title", title->GetTransform(), "Réglages parents", 52, ui::palette::Ink);
    heading->SetBestFit(true, 30, 52);
    ui::Localized(heading, "parent.settings.title");
    Button* close =
        ui::LabelledButton("Close", card->GetTransform(), "✕", ui::palette::Berry, Color::white, 40);
    ui::Place(close->GameObject(), {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {80, 80});
    ui::HideOnClick(close, canvas);

    BuildMaskingBlock(card->GetTransform());
    BuildKioskBlock(card->GetTransform());
    BuildPinBlock(card->GetTransform(), door, entries);
    parts.screenTimeSection = Section(card->GetTransform(), "Temps d’écran par jour", 760, 120, 480);
    parts.quitSection = Section(card->GetTransform(), "Application", 760, 620, 240);
    canvas->SetActive(false);
    return canvas;
}
