// MainScenePhone: the phone page's service (over the device's children), its card in the parent settings
// and the toasts of the changes a parent makes from the phone.
#include <memory>

#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "app/mainscene/HouseholdChildrenControl.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "notify/NotificationCenter.h"
#include "phone/PhoneControlService.h"
#include "phone/PhoneSettingsPanel.h"

using namespace eng;

namespace {

// Over the parent settings it is opened from.
constexpr int PHONE_CANVAS_ORDER = 30;
// All positions on the card are measured from its top-left corner within this size. The left
// column ends at 820 and the right one starts at 840 and ends at 1300, so a wider element on
// either side soon meets the other.
const Vector2 CARD_SIZE{1340, 860};
// The distance from one phone line to the next: each line is 6 shorter, which leaves the gap
// between them.
constexpr float LINE_HEIGHT = 66;
constexpr float TOAST_SECONDS = 3.5f;

// `area` counts y downwards from the parent's top edge, while the anchored position counts it
// upwards, hence the minus: {1010, 33, 300, 64} lands at (1010, -33) with a size of 300 by 64.
Button* ButtonAt(const char* name, Transform* parent, const std::string& label, Color color, Rect area) {
    Button* button = ui::LabelledButton(name, parent, label, color, Color::white, 28);
    ui::Place(button->GameObject(), {0, 1}, {0, 1}, {0, 1}, {area.x, -area.y}, area.Size());
    return button;
}

// Makes a fixed set of LISTED_PHONES lines and hands their parts to the panel, so no line is
// created later here for a new phone. The "no phone" text and the first line share the same place,
// y 530, and must not be shown together.
void BuildPhoneList(PhoneSettingsPanel& panel, Transform* card) {
    ui::LabelAt("PhonesTitle", card, {60, 470, 700, 50}, "Téléphones associés", 32, ui::palette::Ink);
    panel.noPhoneText =
        ui::LabelAt("NoPhone", card, {60, 530, 700, 50}, "Aucun téléphone associé", 26, ui::palette::SoftInk);
    for (int i = 0; i < PhoneSettingsPanel::LISTED_PHONES; ++i) {
        SceneObject* row = ui::Child("PhoneLine", card);
        ui::Place(row, {0, 1}, {0, 1}, {0, 1}, {60, -(530 + i * LINE_HEIGHT)}, {720, LINE_HEIGHT - 6});
        panel.phoneLines[i].row = row;
        panel.phoneLines[i].name =
            ui::LabelAt("Name", row->GetTransform(), {0, 0, 520, LINE_HEIGHT - 6}, "", 22, ui::palette::Ink);
        panel.phoneLines[i].name->SetBestFit(true, 14, 22);
        panel.phoneLines[i].remove = ButtonAt("Remove", row->GetTransform(), "Retirer", ui::palette::Berry,
                                              {540, 0, 170, LINE_HEIGHT - 6});
        row->SetActive(false);
    }
}

SceneObject* BuildPhoneCard(PhoneControlService& service) {
    SceneObject* canvas = ui::ScreenCanvas("PhoneControlCanvas", PHONE_CANVAS_ORDER);
    Transform* card = ui::VeiledCard(canvas->GetTransform(), CARD_SIZE)->GetTransform();
    ui::LabelAt("Title", card, {60, 40, 1100, 70}, "Mon téléphone", 46, ui::palette::Ink);
    Button* close = ui::LabelledButton("Close", card, "✕", ui::palette::Berry, Color::white, 40);
    ui::Place(close->GameObject(), {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {80, 80});
    ui::HideOnClick(close, canvas);

    // On the canvas rather than the card, so the panel sleeps and wakes with the whole page; the
    // rest of this function fills its fields.
    auto* panel = canvas->AddComponent<PhoneSettingsPanel>();
    panel->service = &service;
    SceneObject* switchArea = ui::Child("Enabled", card);
    ui::Place(switchArea, {0, 1}, {0, 1}, {0, 1}, {60, -130}, {700, 60});
    panel->enabledToggle =
        ui::Switch("Toggle", switchArea->GetTransform(), "Contrôle depuis mon téléphone", 560);
    ui::LabelAt("PortCaption", card, {60, 215, 90, 64}, "Port", 28, ui::palette::SoftInk);
    panel->portInput = ui::Field("Port", card, "8443", InputField::ContentType::IntegerNumber);
    ui::Place(panel->portInput->GameObject(), {0, 1}, {0, 1}, {0, 1}, {150, -215}, {170, 64});
    // Enough for the highest port, 65535. It limits the length only: 99999 fits too.
    panel->portInput->characterLimit = 5;
    panel->portHint = ui::LabelAt("PortHint", card, {340, 215, 420, 64}, "", 24, ui::palette::HintInk);
    panel->statusText = ui::LabelAt("Status", card, {60, 295, 760, 50}, "", 28, ui::palette::Ink);
    panel->statusText->SetBestFit(true, 18, 28);
    panel->fingerprintText = ui::LabelAt("Fingerprint", card, {60, 350, 760, 100}, "", 22,
                                         ui::palette::SoftInk, TextAnchor::UpperLeft);
    BuildPhoneList(*panel, card);
    ui::LabelAt("SameNetwork", card, {60, 800, 1200, 40},
                "Le téléphone et la tablette doivent être sur le même réseau Wi-Fi.", 24,
                ui::palette::SoftInk);

    SceneObject* qr = ui::Child("QrCode", card);
    // Square, as a QR code must keep its proportions. It ends at 502, just above the code text at
    // 515.
    ui::Place(qr, {0, 1}, {0, 1}, {0, 1}, {880, -130}, {372, 372});
    panel->qrImage = qr->AddComponent<RawImage>();
    panel->codeText =
        ui::LabelAt("Code", card, {840, 515, 460, 100}, "", 30, ui::palette::Ink, TextAnchor::MiddleCenter);
    panel->newCodeButton = ButtonAt("NewCode", card, "Nouveau code", ui::palette::Sky, {920, 630, 300, 70});
    canvas->SetActive(false);
    return canvas;
}

}  // namespace

// Runs after BuildSettingsCanvas, which fills quitSection and makes the "Card" that receives the
// open button.
void BuildPhoneControl(MainSceneParts& parts) {
    RequireParts("BuildPhoneControl", {{"quitSection", parts.quitSection},
                                       {"settingsCanvas", parts.settingsCanvas}});
    // Given the children before it wakes, so that it may start at once when the setting is on.
    SceneObject* object = SceneObject::Create("PhoneControlService");
    object->SetActive(false);
    auto* service = object->AddComponent<PhoneControlService>();
    service->children = std::make_shared<HouseholdChildrenControl>();
    // Listening starts before the object is activated, so a change announced while the service
    // wakes still gets its toast.
    service->OnPhoneChange.AddListener(service, [](const std::string& message) {
        NotificationCenter::Info(message, "", TOAST_SECONDS);
    });
    object->SetActive(true);

    SceneObject* card = BuildPhoneCard(*service);
    // The card has a canvas of its own, so hiding the settings canvas does not hide it; it has to
    // be closed separately.
    CloseWhenParentModeEnds(parts, card);
    // At the settings card's top, between its title and its ✕.
    Transform* settingsCard = parts.settingsCanvas->GetTransform()->Find("Card");
    // Fits between the title, which ends at 1000, and the ✕, which starts at 1330 on the 1440 wide
    // card. Without a "Card" child the button goes on the canvas itself, at the same offsets from
    // the canvas's corner.
    Button* open =
        ButtonAt("OpenPhoneControl", settingsCard ? settingsCard : parts.settingsCanvas->GetTransform(),
                 "Mon téléphone", ui::palette::Sky, {1010, 33, 300, 64});
    // The click holds a Ref and tests it, so a click after the card is destroyed does nothing.
    Ref<SceneObject> shown(card);
    open->onClick.AddListener([shown] {
        if (shown) shown->SetActive(true);
    });
}
