// MainSceneListTransfer: "Exporter mes chaînes" and "Importer" in the settings' application block, and the
// import's confirmation card over the settings.
#include "app/ListTransferPanel.h"
#include "app/MainScene.h"
#include "app/UiKit.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// Above the settings, below the default-PIN prompt and the PIN door.
constexpr int CONFIRM_CANVAS_ORDER = 28;

// Places a button 90 units below the section's top-left corner, 64 high. Both transfer buttons
// share this row, so x and width must keep them apart: the export button spans 0 to 350 and the
// import button 370 to 570, leaving a gap of 20.
Button* BlockButton(Transform* section, const char* name, const std::string& label, Color color, float x,
                    float width) {
    Button* button = ui::LabelledButton(name, section, label, color, Color::white, 28);
    ui::Place(button->gameObject(), {0, 1}, {0, 1}, {0, 1}, {x, -90}, {width, 64});
    return button;
}

SceneObject* BuildConfirmation(ListTransferPanel& panel) {
    SceneObject* canvas = ui::ScreenCanvas("ImportConfirmCanvas", CONFIRM_CANVAS_ORDER);
    Image* card = ui::VeiledCard(canvas->transform(), {900, 380});
    SceneObject* text = ui::Child("QuestionArea", card->transform());
    // Stretches with the card, less 80 in width: 820 of 900. It covers 40 to 200 below the card's
    // top, and the buttons start at 240, so a longer question needs a taller card.
    ui::Place(text, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 160});
    panel.confirmText = ui::Label("Question", text->transform(), "", 36, ui::palette::Ink);
    panel.confirmButton = ui::LabelledButton("ConfirmImport", card->transform(), "Importer",
                                             ui::palette::Leaf, Color::white, 32);
    // The two buttons meet the card's centre line from opposite sides through their pivots, 20
    // away each, which leaves 40 between them.
    ui::Place(panel.confirmButton->gameObject(), {0.5f, 0}, {0.5f, 0}, {1, 0}, {-20, 50}, {300, 90});
    panel.cancelButton = ui::LabelledButton("CancelImport", card->transform(), "Annuler",
                                            ui::palette::SoftInk, Color::white, 32);
    ui::Place(panel.cancelButton->gameObject(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {20, 50}, {300, 90});
    // Starts hidden; ListTransferPanel shows it once an import has been planned.
    canvas->SetActive(false);
    return canvas;
}

}  // namespace

void BuildListTransfer(MainSceneParts& parts) {
    auto* panel = parts.quitSection->gameObject()->AddComponent<ListTransferPanel>();
    panel->exportButton =
        BlockButton(parts.quitSection, "ExportList", "Exporter mes chaînes", ui::palette::Sky, 0, 350);
    panel->importButton =
        BlockButton(parts.quitSection, "ImportList", "Importer", ui::palette::Dusk, 370, 200);
    panel->confirmPanel = BuildConfirmation(*panel);
}
