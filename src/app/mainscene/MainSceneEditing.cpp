// MainSceneEditing: the parent's channel screens — the channel form on its own canvas, the web
// picker bar over the web view, the thumbnail screenshotter and the orchestrator switching between
// the list, the form and the picker.
#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "browse/ChannelListView.h"
#include "editing/ChannelFormView.h"
#include "editing/WebViewPickerOverlay.h"
#include "editing/WebViewScreenshotter.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "masking/WebViewMaskPanelsController.h"
#include "notify/NotificationManager.h"
#include "parent/ParentAdminUiOrchestrator.h"
#include "platform/files/ContentLayout.h"
#include "platform/webview/CanvasWebView.h"
#include "webview/WebViewUrlBinder.h"

using namespace eng;

namespace {

// Over the web view's canvas: back from the picker, the form covers the paused page (the picker
// hides the form's root, so the page shows while the parent browses).
constexpr int FORM_CANVAS_ORDER = 15;
constexpr float FIELD_ROW_HEIGHT = 110;
constexpr float COLUMN_WIDTH = 660;
// The thumbnail of a new channel until the parent captures one.
const std::string DEFAULT_THUMBNAIL =
    std::string(plat::content::LOCAL_IMAGES_SOURCE) + "ChannelScreenshotBase.png";

// A caption above a text field with its hint, in one of the card's two columns.
InputField* FormField(Transform* card, const char* name, const std::string& caption, const std::string& hint,
                      int column, int row) {
    SceneObject* cell = ui::Child(name, card);
    ui::Place(cell, {0, 1}, {0, 1}, {0, 1},
              {60 + column * (COLUMN_WIDTH + 60), -150 - row * FIELD_ROW_HEIGHT},
              {COLUMN_WIDTH, FIELD_ROW_HEIGHT - 10});
    SceneObject* label = ui::Child("Caption", cell->GetTransform());
    ui::Place(label, {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 36});
    ui::Label("Text", label->GetTransform(), caption, 28, ui::palette::SoftInk, TextAnchor::MiddleLeft);
    InputField* field = ui::Field("Field", cell->GetTransform(), hint, InputField::ContentType::Standard);
    ui::Place(field->GameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 62});
    return field;
}

// `at` is the bottom-left corner. The button bounces about its centre, so it grows evenly into the
// gaps around it, which are wide enough for its largest size.
Button* FormButton(Transform* card, const char* name, const std::string& label, Color color, Vector2 at,
                   float width) {
    Button* button = ui::LabelledButton(name, card, label, color, Color::white, 30, true);
    Vector2 size{width, 80};
    ui::Place(button->GameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, at + size / 2, size);
    return button;
}

Toggle* EnabledToggle(Transform* card) {
    Toggle* toggle = ui::Switch("Enabled", card, "Visible pour l’enfant", 500);
    ui::Place(toggle->GameObject(), {0, 1}, {0, 1}, {0, 1}, {780, -500}, {112, 60});
    return toggle;
}

// A "▾" button at the right end of the category cell; its list shows one row per existing category.
Dropdown* CategoryPicker(Transform* cell) {
    Image* box = ui::Panel("CategoryPicker", cell, ui::palette::Sky);
    box->raycastTarget = true;
    ui::Place(box->GameObject(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {62, 62});
    ui::Label("Arrow", box->GetTransform(), "▾", 40, Color::white);
    auto* dropdown = box->GameObject()->AddComponent<Dropdown>();

    // Under the button, right-aligned with it; the rows are the only thing drawn.
    SceneObject* blueprint = ui::Child("Template", box->GetTransform());
    ui::Place(blueprint, {1, 0}, {1, 0}, {1, 1}, {0, -8}, {440, 64});
    Image* row = ui::Panel("Item", blueprint->GetTransform(), ui::palette::Card);
    row->raycastTarget = true;
    ui::Place(row->GameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 64});
    auto* item = row->GameObject()->AddComponent<DropdownItem>();
    item->toggle = row->GameObject()->AddComponent<Toggle>();
    Image* mark = ui::Panel("Check", row->GetTransform(), ui::palette::Leaf);
    ui::Place(mark->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {16, 16});
    item->toggle->graphic = mark;
    SceneObject* labelArea = ui::Child("LabelArea", row->GetTransform());
    ui::Place(labelArea, {0, 0}, {1, 1}, {0, 0.5f}, {48, 0}, {-60, 0});
    item->text =
        ui::Label("Label", labelArea->GetTransform(), "", 30, ui::palette::Ink, TextAnchor::MiddleLeft);
    blueprint->SetActive(false);
    dropdown->listTemplate = ui::RectOf(blueprint);
    return dropdown;
}

// The thumbnail the channel is saved with, under its caption in the left column.
RawImage* ThumbnailPreview(Transform* card) {
    SceneObject* caption = ui::Child("ThumbnailCaption", card);
    ui::Place(caption, {0, 1}, {0, 1}, {0, 1}, {60, -474}, {COLUMN_WIDTH, 36});
    ui::Label("Text", caption->GetTransform(), "Image de la chaîne", 28, ui::palette::SoftInk,
              TextAnchor::MiddleLeft);
    Image* frame = ui::Panel("Thumbnail", card, ui::palette::FieldBack);
    ui::Place(frame->GameObject(), {0, 1}, {0, 1}, {0, 1}, {60, -512}, {236, 138});
    SceneObject* picture = ui::Child("Picture", frame->GetTransform());
    ui::Fill(picture, 6);
    auto* preview = picture->AddComponent<RawImage>();
    preview->raycastTarget = false;
    return preview;
}

void BuildFormControls(ChannelFormView& form, Transform* card) {
    form.nameField = FormField(card, "Name", "Nom de la chaîne", "Ex. : Comptines du monde", 0, 0);
    form.idField = FormField(card, "Id", "Identifiant", "tiré du nom si vide", 1, 0);
    form.urlField = FormField(card, "Url", "Adresse de la page", "https://…", 0, 1);
    form.categoryField = FormField(card, "Category", "Catégorie", "à choisir ou à écrire", 1, 1);
    // Room on the field's right for the list of existing categories.
    ui::Place(form.categoryField->GameObject(), {0, 0}, {1, 0}, {0, 0}, {0, 0}, {-74, 62});
    form.categoryDropdown = CategoryPicker(form.categoryField->GetTransform()->Parent());
    form.thumbnailPreview = ThumbnailPreview(card);
    form.tagsCsvField =
        FormField(card, "Tags", "Mots-clés (séparés par des virgules)", "animaux, chansons", 0, 2);
    form.languagesCsvField = FormField(card, "Languages", "Langues (fr, en…)", "fr, en", 1, 2);
    form.enabledToggle = EnabledToggle(card);
    form.browseChannelButton =
        FormButton(card, "Browse", "Chercher sur le web", ui::palette::Sky, {60, 160}, 420);
    form.captureImageChannelButton =
        FormButton(card, "Capture", "Capturer l’image", ui::palette::Sun, {610, 160}, 380);
    form.editMaskedZonesButton =
        FormButton(card, "EditMasks", "Zones masquées", ui::palette::Dusk, {1120, 160}, 380);
    form.quitButton = FormButton(card, "Quit", "Annuler", ui::palette::SoftInk, {60, 60}, 300);
    form.saveAndQuitButton = FormButton(card, "Save", "Enregistrer", ui::palette::Leaf, {1140, 60}, 360);
}

ChannelFormView* BuildForm(MainSceneParts& parts) {
    parts.formCanvas = ui::ScreenCanvas("ChannelFormCanvas", FORM_CANVAS_ORDER);
    // The form hides its root (veil and card) while the picker is on top of it.
    SceneObject* root = ui::Child("FormRoot", parts.formCanvas->GetTransform());
    ui::Fill(root);
    Image* veil = ui::Panel("Veil", root->GetTransform(), ui::palette::Veil, false);
    ui::Fill(veil->GameObject());
    veil->raycastTarget = true;
    Image* card = ui::Panel("Card", root->GetTransform(), ui::palette::Background);
    ui::Place(card->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1560, 900});
    SceneObject* title = ui::Child("TitleArea", card->GetTransform());
    ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 80});
    ui::Label("Title", title->GetTransform(), "Chaîne", 52, ui::palette::Ink);

    auto* form = root->AddComponent<ChannelFormView>();
    form->webViewCanvas = parts.webCanvas;
    form->webPickerOverlay = parts.pickerOverlay;
    form->listView = parts.list;
    form->router = parts.router;
    form->masksController = parts.masks;
    form->defaultImageLocalSrc = DEFAULT_THUMBNAIL;
    BuildFormControls(*form, card->GetTransform());
    ui::CancelledBy(root, form->quitButton.Get());
    if (parts.masks) form->endEditMaskedZonesButton = parts.masks->exitEditButton;
    parts.list->formView = form;
    parts.toasts->keepClearOfCards.emplace_back(ui::RectOf(card->GameObject()));
    parts.formCanvas->SetActive(false);
    return form;
}

// The buttons bounce when tapped; their margins keep the bounce inside the bar.
Button* PickerButton(Transform* bar, const char* name, const std::string& label, Color color, float x) {
    Button* button = ui::LabelledButton(name, bar, label, color, Color::white, 30, true);
    constexpr Vector2 size{370, 86};
    // Centred on its place, so it grows evenly.
    ui::Place(button->GameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, Vector2{x, 20} + size / 2, size);
    return button;
}

// The address field of the picker: it follows the page and loads what the parent types.
void BuildPickerAddressField(MainSceneParts& parts, Transform* bar) {
    InputField* field = ui::Field("Address", bar, "Adresse d’une page…", InputField::ContentType::Standard);
    ui::Place(field->GameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 76});
    auto* binder = field->GameObject()->AddComponent<WebViewUrlBinder>();
    binder->webView2D = parts.webView;
    binder->urlField = field;
    Ref<WebViewUrlBinder> target(binder);
    field->onEndEdit.AddListener([target](const std::string&) {
        if (target) target->PushNowToWebView();
    });
}

// A bar along the bottom of the web view while the parent picks a page for the form.
WebViewPickerOverlay* BuildPickerOverlay(MainSceneParts& parts) {
    Image* bar = ui::Panel("WebPickerOverlay", parts.webCanvas->GetTransform(), ui::palette::Veil);
    ui::Place(bar->GameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {1280, 222});
    bar->raycastTarget = true;
    parts.pickerOverlay = bar->GameObject();
    auto* screenshotter = SceneObject::Create("WebViewScreenshotter")->AddComponent<WebViewScreenshotter>();
    screenshotter->canvasWebView = parts.webView;
    screenshotter->webViewRect = parts.webView->GetRectTransform();

    bar->GameObject()->SetActive(false);
    BuildPickerAddressField(parts, bar->GetTransform());
    auto* overlay = bar->GameObject()->AddComponent<WebViewPickerOverlay>();
    overlay->router = parts.router;
    overlay->screenshotter = screenshotter;
    overlay->placeholderLocalImage = DEFAULT_THUMBNAIL;
    Transform* buttons = bar->GetTransform();
    overlay->returnToFormAfterCopy = true;
    overlay->backButton = PickerButton(buttons, "Back", "Retour au formulaire", ui::palette::SoftInk, 40);
    overlay->copyUrlButton = PickerButton(buttons, "CopyUrl", "Prendre cette adresse", ui::palette::Sky, 455);
    overlay->screenshotButton = PickerButton(buttons, "Screenshot", "Prendre l’image", ui::palette::Sun, 870);
    return overlay;
}

void BuildOrchestrator(MainSceneParts& parts, ChannelFormView& form) {
    auto* orchestrator =
        SceneObject::Create("ParentAdminUiOrchestrator")->AddComponent<ParentAdminUiOrchestrator>();
    orchestrator->canvasChannelsList = parts.listScreen;
    orchestrator->canvasChannelForm = parts.formCanvas;
    orchestrator->canvasWebView = parts.webCanvas;
    orchestrator->webPickerOverlay = parts.pickerOverlay;
    orchestrator->onReturnToForm.AddPersistentListener(&form, &ChannelFormView::BackFromWebPicker);
    // A parent mode that ends by itself (nobody touched the screen) leaves no parent screen up.
    parts.parentMode->OnModeChanged.AddListener(orchestrator, [orchestrator](bool parentMode) {
        if (!parentMode) orchestrator->LeaveParentScreens();
    });
}

}  // namespace

void BuildParentEditing(MainSceneParts& parts) {
    RequireParts("BuildParentEditing", {{"toasts", parts.toasts},
                                        {"listScreen", parts.listScreen},
                                        {"list", parts.list},
                                        {"webCanvas", parts.webCanvas},
                                        {"webView", parts.webView},
                                        {"router", parts.router}});
    WebViewPickerOverlay* overlay = BuildPickerOverlay(parts);
    overlay->form = BuildForm(parts);
    BuildOrchestrator(parts, *overlay->form);
}
