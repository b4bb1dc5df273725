// MainSceneListTransfer: "Exporter mes chaînes" and "Importer" in the settings' application block, and the
// import's confirmation and progress cards over the settings.
#include <utility>

#include "app/kit/ListTransferPanel.h"
#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// Above the settings, below the default-PIN prompt and the PIN door.
constexpr int CONFIRM_CANVAS_ORDER = 28;

// Pins the button to the section's top left corner, with its top 90 below the section's, so
// callers choose only x and width. The export button spans 0 to 350 and the import button 370 to
// 570, which just fits the 572 of a settings column (620 less 48 of margins).
Button* BlockButton(Transform* section, const char* name, const std::string& label, Color color, float x,
                    float width) {
    Button* button = ui::LabelledButton(name, section, label, color, Color::white, 28);
    ui::Place(button->GameObject(), {0, 1}, {0, 1}, {0, 1}, {x, -90}, {width, 64});
    return button;
}

// Two buttons side by side at the bottom of a card.
std::pair<Button*, Button*> CardButtons(Transform* card, const char* okName, const char* okLabel,
                                        const char* cancelName) {
    // Pivots on the facing edges keep the pair centred: this button's right edge lies 20 left of
    // the card's middle and the other's left edge 20 right of it. The pair takes 640 in all, so a
    // card must be wider than that.
    Button* ok = ui::LabelledButton(okName, card, okLabel, ui::palette::Leaf, Color::white, 32);
    ui::Place(ok->GameObject(), {0.5f, 0}, {0.5f, 0}, {1, 0}, {-20, 50}, {300, 90});
    Button* cancel = ui::LabelledButton(cancelName, card, "Annuler", ui::palette::SoftInk, Color::white, 32);
    ui::Place(cancel->GameObject(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {20, 50}, {300, 90});
    // Both halves have the same type, so a swapped order would still compile: callers unpack the
    // confirming button first.
    return {ok, cancel};
}

// A hidden modal card of its own canvas, and the area for its text at the top.
Transform* ModalCard(const char* name, Vector2 size, SceneObject*& canvas) {
    // The caller needs two things from here: the canvas, which shows or hides veil and card
    // together, and the returned card, under which it builds the content.
    canvas = ui::ScreenCanvas(name, CONFIRM_CANVAS_ORDER);
    canvas->SetActive(false);
    return ui::VeiledCard(canvas->GetTransform(), size)->GetTransform();
}

Text* CardText(Transform* card, const char* name, float height, float size) {
    SceneObject* area = ui::Child("TextArea", card);
    // Stretched across the card with 40 free on each side and above. In the file card a height of
    // 60 ends at 100, before the path field that starts at 120.
    ui::Place(area, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, height});
    return ui::Label(name, area->GetTransform(), "", size, ui::palette::Ink);
}

void BuildFileCard(ListTransferPanel& panel) {
    SceneObject* canvas = nullptr;
    Transform* card = ModalCard("TransferFileCanvas", {1100, 400}, canvas);
    panel.filePanel = canvas;
    panel.fileTitle = CardText(card, "FileTitle", 60, 36);
    panel.fileField = ui::Field("TransferFile", card, "Chemin du fichier", InputField::ContentType::Standard);
    ui::Place(panel.fileField->GameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-80, 80});
    auto [ok, cancel] = CardButtons(card, "FileOk", "Exporter", "FileCancel");
    panel.fileOkButton = ok;
    panel.fileCancelButton = cancel;
}

void BuildConfirmation(ListTransferPanel& panel) {
    SceneObject* canvas = nullptr;
    Transform* card = ModalCard("ImportConfirmCanvas", {900, 380}, canvas);
    panel.confirmPanel = canvas;
    panel.confirmText = CardText(card, "Question", 160, 36);
    auto [ok, cancel] = CardButtons(card, "ConfirmImport", "Importer", "CancelImport");
    panel.confirmButton = ok;
    panel.cancelButton = cancel;
}

// What the import's worker does, and its bar; the card keeps every tap off the settings meanwhile.
void BuildProgressCard(ListTransferPanel& panel) {
    SceneObject* canvas = nullptr;
    Transform* card = ModalCard("ImportProgressCanvas", {900, 260}, canvas);
    panel.progressPanel = canvas;
    panel.progressText = CardText(card, "ProgressText", 60, 36);
    panel.progressBar = ui::ProgressSlider("ImportProgress", card, ui::palette::ProgressTrack, ui::palette::Leaf);
    ui::Place(panel.progressBar->GameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 70}, {-120, 36});
}

}  // namespace

void BuildListTransfer(MainSceneParts& parts) {
    RequireParts("BuildListTransfer", {{"quitSection", parts.quitSection}});
    auto* panel = parts.quitSection->GameObject()->AddComponent<ListTransferPanel>();
    panel->exportButton =
        BlockButton(parts.quitSection, "ExportList", "Exporter mes chaînes", ui::palette::Sky, 0, 350);
    panel->importButton =
        BlockButton(parts.quitSection, "ImportList", "Importer", ui::palette::Dusk, 370, 200);
    BuildFileCard(*panel);
    BuildConfirmation(*panel);
    BuildProgressCard(*panel);
}
