// MainSceneList: the scrolling channel list under the top bar, with the default row, header and
// add-tile templates of the list, and the question a row's "Supprimer" asks first.
#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "browse/ChannelListView.h"
#include "browse/DefaultChannelListTemplates.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "widgets/ConfirmDialog.h"

using namespace eng;

namespace {
constexpr float LIST_TOP = 140;
constexpr float LIST_SIDE_MARGIN = 160;
constexpr float ROW_HEIGHT = 220;
// Over the list and the form, under the limit and night screens.
constexpr int DELETE_CANVAS_ORDER = 20;

// `x` is the button's centre, measured from the middle of the card. With -180 and 180 the two
// 320-unit buttons span -340 to -20 and 20 to 340, which leaves 40 units between them.
Button* AnswerButton(const char* name, Transform* card, const std::string& label, Color color, float x) {
    Button* button = ui::LabelledButton(name, card, label, color, Color::white, 34);
    ui::Place(button->GameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 40}, {320, 90});
    return button;
}

}  // namespace

// The canvas name and order are parameters, so another screen can have its own copy at its own
// height. parts.parentMode must be set before the call, as CloseWhenParentModeEnds uses it. The
// dialog comes back hidden and with an empty question.
ConfirmDialog* BuildDeleteConfirmation(MainSceneParts& parts, const char* canvasName, int sortingOrder) {
    SceneObject* canvas = ui::ScreenCanvas(canvasName, sortingOrder);
    Transform* card = ui::VeiledCard(canvas->GetTransform(), {1100, 400})->GetTransform();
    SceneObject* question = ui::Child("DeleteQuestion", card);
    ui::Place(question, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-100, 200});
    auto* dialog = canvas->AddComponent<ConfirmDialog>();
    dialog->root = canvas;
    dialog->questionText = ui::Label("Text", question->GetTransform(), "", 38, ui::palette::Ink);
    dialog->confirmButton = AnswerButton("ConfirmDelete", card, "Supprimer", ui::palette::Berry, -180);
    dialog->cancelButton = AnswerButton("CancelDelete", card, "Annuler", ui::palette::Sky, 180);
    // A question left open must not outlast parent mode, or a child could answer it.
    CloseWhenParentModeEnds(parts, canvas);
    canvas->SetActive(false);
    return dialog;
}

void BuildChannelList(MainSceneParts& parts) {
    RequireParts("BuildChannelList", {{"listScreen", parts.listScreen}, {"parentMode", parts.parentMode}});
    SceneObject* root = ui::Child("ChannelList", parts.listScreen->GetTransform());
    // The anchors stretch over the whole screen, so the size is a difference: on a 1920 x 1080
    // canvas the list is 1600 x 940. The pivot at the bottom takes the 140 units off the top,
    // where the bar is.
    ui::Place(root, {0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {-2 * LIST_SIDE_MARGIN, -LIST_TOP});
    // The root stays inactive until the scroll view, the templates and confirmDelete are set, so
    // the list does not come alive half wired.
    root->SetActive(false);
    auto* scroll = root->AddComponent<ScrollView>();
    scroll->horizontal = false;
    SceneObject* viewport = ui::Child("Viewport", root->GetTransform());
    ui::Fill(viewport);
    viewport->AddComponent<RectMask>();
    SceneObject* content = ui::Child("Content", viewport->GetTransform());
    // Height starts at zero. With the pivot at the top, any height given later extends downwards
    // and the first row stays in place.
    ui::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->viewport = ui::RectOf(viewport);
    scroll->content = ui::RectOf(content);

    auto* list = root->AddComponent<ChannelListView>();
    list->itemHeight = ROW_HEIGHT;
    list->itemSpacing = 12;
    // Low enough that the first screen shows every category of the bundled list whole at 1280 x 720.
    list->kidsHeaderHeight = 140;
    SceneObject* templates = ui::Child("Templates", root->GetTransform());
    ApplyDefaultChannelListTemplates(*list, templates->GetTransform());
    Ref<ConfirmDialog> confirmation(BuildDeleteConfirmation(parts, "DeleteConfirmCanvas", DELETE_CANVAS_ORDER));
    // The deletion travels as `confirmed` and is handed to the dialog, not run here. If the dialog
    // no longer exists, nothing is asked and nothing is deleted.
    list->confirmDelete = [confirmation](const std::string& question, std::function<void()> confirmed) {
        if (confirmation) confirmation->Ask(question, std::move(confirmed));
    };
    root->SetActive(true);
    parts.list = list;
}
