// MainSceneParent: the parent's way in — a discreet button opening the PIN door (a keypad with its
// dots), the gate that turns parent mode on with a correct PIN, the parent bar shown only in
// parent mode, and the notice about the settings' file.
#include <string>

#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "app/mainscene/MainSceneSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "parent/DefaultPinPrompt.h"
#include "parent/PanelAutoDisableOnParentOrPin.h"
#include "parent/PanelAutoEnableInParentMode.h"
#include "parent/ParentAdminGate.h"
#include "parent/ParentAdminModeService.h"
#include "parent/PinDoorControllerTMP.h"
#include "parent/SettingsHealthNotice.h"

using namespace eng;

namespace {

constexpr float KEY_SIZE = 130;
constexpr float KEY_GAP = 22;
constexpr int PIN_CANVAS_ORDER = 30;
// Above the settings, so that it stays while the parent changes the PIN.
constexpr int PROMPT_CANVAS_ORDER = 28;
// Above the settings and their prompts, under the PIN door.
constexpr int NOTICE_CANVAS_ORDER = 29;

// Column and row count from the pad's top left, one step being 130 + 22 = 152 units. Column 2 of
// row 3 is therefore placed at (304, -456).
Button* Key(Transform* pad, const std::string& label, int column, int row, Color color) {
    Button* key = ui::LabelledButton(("Key" + label).c_str(), pad, label, color, ui::palette::Ink, 56, true);
    float step = KEY_SIZE + KEY_GAP;
    ui::Place(key->GameObject(), {0, 1}, {0, 1}, {0, 1}, {column * step, -row * step}, {KEY_SIZE, KEY_SIZE});
    return key;
}

// Digits 1-9 in three rows, then clear, 0 and backspace.
void BuildKeypad(PinDoorControllerTMP& door, Transform* card) {
    // The pad is 434 x 586 units. Standing 150 above the bottom of the 1000-unit card, it starts
    // 264 from the top, just under the feedback text, which ends at 260. Larger keys would run
    // into it.
    SceneObject* pad = ui::Child("Keypad", card);
    ui::Place(pad, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150},
              {3 * KEY_SIZE + 2 * KEY_GAP, 4 * KEY_SIZE + 3 * KEY_GAP});
    // The vector is sized first because the loop fills it by index: digitButtons[d] is the key of
    // digit d, whatever its place on the pad.
    door.digitButtons.resize(10);
    Ref<PinDoorControllerTMP> target(&door);
    for (int digit = 0; digit <= 9; ++digit) {
        // Slots run left to right, three to a row. Digit 7 takes slot 6 (column 0, row 2), and 0
        // takes slot 10 (column 1, row 3), which leaves slots 9 and 11 for the clear and backspace
        // keys.
        int slot = digit == 0 ? 10 : digit - 1;
        Button* key =
            Key(pad->GetTransform(), std::to_string(digit), slot % 3, slot / 3, ui::palette::DigitKey);
        key->onClick.AddListener([target, digit] {
            if (target) target->OnDigitPressed(digit);
        });
        door.digitButtons[digit] = key;
    }
    // These two get no listener here, unlike the digits: the door receives the buttons themselves.
    door.clearButton = Key(pad->GetTransform(), "C", 0, 3, ui::palette::EditKey);
    door.backspaceButton = Key(pad->GetTransform(), "⌫", 2, 3, ui::palette::EditKey);
}

void BuildDots(PinDoorControllerTMP& door, Transform* card) {
    SceneObject* row = ui::Child("Dots", card);
    // The width is that of four slots, 70 units each with 20 between them: 4 * 90 - 20 = 340. The
    // loop below follows pinLength, so both have to change together for the row to stay centred.
    ui::Place(row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -135}, {4 * 90 - 20, 70});
    for (int index = 0; index < door.pinLength; ++index) {
        Image* slot = ui::Panel("Dot", row->GetTransform(), ui::palette::DotSlot);
        ui::Place(slot->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {index * 90.0f, 0}, {70, 70});
        // Marks are appended from left to right, so dotTexts[i] belongs to the i-th digit's slot.
        door.dotTexts.push_back(ui::Label("Mark", slot->GetTransform(), "", 56, ui::palette::Ink));
    }
}

// The PIN door's canvas: a veil over everything and the keypad card; hidden until opened.
PinDoorControllerTMP* BuildPinDoor(ParentAdminModeService* mode) {
    SceneObject* canvas = ui::ScreenCanvas("PinDoorCanvas", PIN_CANVAS_ORDER);
    Image* card = ui::VeiledCard(canvas->GetTransform(), {640, 1000});
    SceneObject* title = ui::Child("TitleArea", card->GetTransform());
    ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {0, 80});
    ui::Localized(ui::Label("Title", title->GetTransform(), "Espace parents", 52, ui::palette::Ink),
                  "pin.title");

    auto* door = canvas->AddComponent<PinDoorControllerTMP>();
    door->pinPanel = canvas;
    // The card is the target, not the canvas, so that the veil behind it stays still.
    door->shakeTarget = card->GetRectTransform();
    BuildDots(*door, card->GetTransform());
    SceneObject* feedback = ui::Child("FeedbackArea", card->GetTransform());
    // The dots end at 135 + 70 = 205, so this line of text fits between them and the keypad at
    // 264.
    ui::Place(feedback, {0, 1}, {1, 1}, {0.5f, 1}, {0, -208}, {-40, 52});
    door->feedbackText = ui::Label("Feedback", feedback->GetTransform(), "", 34, ui::palette::Berry);
    BuildKeypad(*door, card->GetTransform());
    Button* cancel =
        ui::LabelledButton("Cancel", card->GetTransform(), "Annuler", ui::palette::SoftInk, Color::white, 36);
    ui::Place(cancel->GameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 84});
    cancel->onClick.AddPersistentListener(door, &PinDoorControllerTMP::ClosePinPanel);
    ui::CancelledBy(canvas, cancel);

    // The gate has to stay on the door's own object: BuildParentModeRow reaches it through
    // pinDoor->GetComponent when it wires the button that leaves parent mode.
    auto* gate = canvas->AddComponent<ParentAdminGate>();
    gate->pinDoor = door;
    gate->modeService = mode;
    gate->gatePanel = canvas;
    canvas->SetActive(false);
    return door;
}

// An entry fills the whole area, and the two entries share that area, so only one of them should
// be active at a time.
Button* EntryButton(Transform* entries, const char* name) {
    Button* entry = ui::LabelledButton(name, entries, "Parents", ui::palette::Sand, ui::palette::SoftInk, 28);
    ui::Fill(entry->GameObject());
    return entry;
}

// Small, quiet buttons in the top bar, a child rarely notices them: through the PIN door, or
// straight in while the parent has turned the PIN off. Both go away in parent mode.
ParentEntryButtons BuildEntryButtons(MainSceneParts& parts, PinDoorControllerTMP& door) {
    SceneObject* area = ui::Child("ParentEntries", parts.topBar);
    ui::Place(area, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 0}, {170, 64});
    // The component sits on the top bar and not on the area it switches off; on the area, it would
    // go inactive with it and could not bring it back.
    auto* hideInParentMode = parts.topBar->GameObject()->AddComponent<PanelAutoDisableOnParentOrPin>();
    hideInParentMode->panelToDisable = area;
    hideInParentMode->autoReenableOnKid = true;
    ParentEntryButtons entries{EntryButton(area->GetTransform(), "ParentEntry"),
                               EntryButton(area->GetTransform(), "ParentEntryWithoutPin")};
    entries.withPin->onClick.AddPersistentListener(&door, &PinDoorControllerTMP::OpenPinPanel);
    entries.withoutPin->onClick.AddPersistentListener(parts.parentMode, &ParentAdminModeService::Enter);
    // The entry through the PIN door is the one shown at first. Both buttons are passed on to
    // BuildSettingsCanvas.
    entries.withoutPin->GameObject()->SetActive(false);
    return entries;
}

// Shown only in parent mode, at the right of the top bar: leave parent mode, open the settings.
void BuildParentBar(MainSceneParts& parts) {
    SceneObject* bar = BuildParentModeRow(parts, parts.topBar, *parts.listScreen, "");
    // The row is anchored at the same right end of the bar as the entry buttons. They do not
    // collide, because those are hidden in parent mode and this row is shown only then.
    ui::Place(bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 0}, {620, 84});
}

// A card over a veil after the door opened with the built-in PIN: choose one's own now, or later.
void BuildDefaultPinPrompt(PinDoorControllerTMP& door, SceneObject& settings) {
    SceneObject* canvas = ui::ScreenCanvas("DefaultPinPromptCanvas", PROMPT_CANVAS_ORDER);
    // The prompt is a child of the canvas, so it can be hidden while the DefaultPinPrompt
    // component, which sits on the canvas, stays active.
    SceneObject* promptRoot = ui::Child("DefaultPinPrompt", canvas->GetTransform());
    ui::Fill(promptRoot);
    Image* card = ui::VeiledCard(promptRoot->GetTransform(), {900, 420});
    SceneObject* title = ui::Child("TitleArea", card->GetTransform());
    ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 70});
    ui::Label("Title", title->GetTransform(), "Choisis ton code parent", 48, ui::palette::Ink);
    SceneObject* text = ui::Child("MessageArea", card->GetTransform());
    ui::Place(text, {0, 1}, {1, 1}, {0.5f, 1}, {0, -130}, {-80, 110});
    ui::Label("Message", text->GetTransform(),
              "Le code par défaut est le même partout : un enfant peut le trouver.", 30,
              ui::palette::SoftInk);
    Button* change = ui::LabelledButton("ChangeDefaultPin", card->GetTransform(), "Choisir mon code",
                                        ui::palette::Leaf, Color::white, 32);
    // Opposite pivots set the buttons on either side of the card's middle: this one ends 20 units
    // left of it and "Plus tard" starts 20 units right, a gap of 40.
    ui::Place(change->GameObject(), {0.5f, 0}, {0.5f, 0}, {1, 0}, {-20, 50}, {340, 90});
    Button* later = ui::LabelledButton("PinLater", card->GetTransform(), "Plus tard", ui::palette::SoftInk,
                                       Color::white, 32);
    ui::Place(later->GameObject(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {20, 50}, {340, 90});
    auto* prompt = canvas->AddComponent<DefaultPinPrompt>();
    prompt->pinDoor = &door;
    prompt->prompt = promptRoot;
    prompt->changeButton = change;
    prompt->laterButton = later;
    // The settings canvas is the screen given for changing the PIN, which is why this prompt can
    // only be built after it.
    prompt->pinChangeScreen = &settings;
}

// A calm strip along the bottom, in parent mode only, when the settings' file needs the parent to know.
void BuildSettingsHealthNotice() {
    SceneObject* canvas = ui::ScreenCanvas("SettingsHealthCanvas", NOTICE_CANVAS_ORDER);
    Image* strip = ui::Panel("SettingsHealthStrip", canvas->GetTransform(), ui::palette::Sun);
    ui::Place(strip->GameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 36}, {1640, 130});
    SceneObject* textArea = ui::Child("MessageArea", strip->GetTransform());
    ui::Fill(textArea, 16);
    // The notice lives on the canvas, which stays active, and only its strip is hidden below. On
    // the strip itself it would be switched off along with it.
    auto* notice = canvas->AddComponent<SettingsHealthNotice>();
    notice->strip = strip->GameObject();
    notice->messageText = ui::Label("Message", textArea->GetTransform(), "", 30, ui::palette::Ink);
    strip->GameObject()->SetActive(false);
}

}  // namespace

// Builds the row with its two buttons but does not place it; the caller does that on the returned
// object. `prefix` keeps the object names apart when several screens have such a row. `host` must
// be an object other than the row, since it carries the component that shows and hides the row.
SceneObject* BuildParentModeRow(MainSceneParts& parts, Transform* parent, SceneObject& host,
                                const std::string& prefix) {
    RequireParts("BuildParentModeRow",
                 {{"pinDoor", parts.pinDoor}, {"settingsCanvas", parts.settingsCanvas}});
    SceneObject* row = ui::Child((prefix + "ParentBar").c_str(), parent);
    Button* leave = ui::LabelledButton((prefix + "LeaveParentMode").c_str(), row->GetTransform(),
                                       "Quitter le mode parent", ui::palette::Berry, Color::white, 28);
    ui::Place(leave->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {360, 76});
    // Leaving goes through the gate on the PIN door's object, so the door has to be built and
    // stored in parts before any row.
    leave->onClick.AddPersistentListener(parts.pinDoor->GetComponent<ParentAdminGate>(),
                                         &ParentAdminGate::ExitAdmin);
    Button* open = ui::LabelledButton((prefix + "OpenSettings").c_str(), row->GetTransform(), "Réglages",
                                      ui::palette::Sky, Color::white, 28);
    // In a row 620 units wide, the 360-unit button on the left and this 230-unit one on the right
    // leave 30 between them.
    ui::Place(open->GameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {230, 76});
    Ref<SceneObject> panel(parts.settingsCanvas);
    open->onClick.AddListener([panel] {
        if (panel) panel->SetActive(true);
    });
    host.AddComponent<PanelAutoEnableInParentMode>()->panelToEnable = row;
    return row;
}

// Hides the screen without destroying it, so it can be opened again later. Entering parent mode
// changes nothing here: the listener acts only on false. parts.parentMode is used without a test,
// so callers must have it set. A canvas that is not under `screen` needs a call of its own.
void CloseWhenParentModeEnds(MainSceneParts& parts, SceneObject* screen) {
    Ref<SceneObject> target(screen);
    parts.parentMode->OnModeChanged.AddListener(screen, [target](bool parentMode) {
        if (!parentMode && target) target->SetActive(false);
    });
}

void BuildParentEntry(MainSceneParts& parts) {
    RequireParts("BuildParentEntry", {{"parentMode", parts.parentMode},
                                      {"toasts", parts.toasts},
                                      {"topBar", parts.topBar},
                                      {"listScreen", parts.listScreen}});
    // The order matters from here on. The entry buttons need the door, the settings need the door
    // and the entries, and the parent bar requires both pinDoor and settingsCanvas to be already
    // stored in parts. The default-PIN prompt comes after the settings because it points to them.
    PinDoorControllerTMP* door = BuildPinDoor(parts.parentMode);
    ParentEntryButtons entries = BuildEntryButtons(parts, *door);
    parts.pinDoor = door;
    parts.settingsCanvas = BuildSettingsCanvas(parts, *door, entries);
    CloseWhenParentModeEnds(parts, parts.settingsCanvas);
    BuildParentBar(parts);
    BuildDefaultPinPrompt(*door, *parts.settingsCanvas);
    BuildSettingsHealthNotice();
}
