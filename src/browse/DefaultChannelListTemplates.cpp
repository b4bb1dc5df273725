// The default channel list templates: rounded cards, large thumbnails and titles, a heart toggle and
// coloured bars, drawn for the list's default heights (rows 140, headers 64, add tile 160, band 180).
#include "browse/DefaultChannelListTemplates.h"

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/RoundedSprite.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "widgets/ChevronUI.h"

using namespace eng;

namespace {

// Builds the channel list's templates in code, as objects with anchored rectangles. Each Create
// function starts from an inactive full-width root of fixed height, puts a rounded card or bar in
// it, and hangs labels and buttons on that. For a channel row, the Add helpers also store the
// parts they make in the ChannelListItem. ApplyDefaultChannelListTemplates hands the results to
// the view and builds the sticky header straight under the view. The sizes here depend on each
// other: the insets of one part are sums of its neighbours' widths and gaps.
constexpr float CORNER_RADIUS = 22;
constexpr float SIDE_INSET = 24;
constexpr float ROW_HEIGHT = 140;
constexpr float HEADER_HEIGHT = 64;
constexpr float ADD_TILE_HEIGHT = 160;
constexpr float BAND_HEIGHT = 180;
constexpr float THUMB_WIDTH = 220;
constexpr float THUMB_HEIGHT = 124;
constexpr float THUMB_LEFT = 8;
constexpr float HEART_SIZE = 96;
constexpr float ADMIN_WIDTH = 300;
constexpr float ADMIN_HEIGHT = 60;
constexpr float GAP = 16;
constexpr float HEADER_TEXT_INSET = 28;
constexpr float CHEVRON_SIZE = 24;
constexpr float COUNT_WIDTH = 200;

const Color CARD{1, 1, 1, 1};
const Color TITLE_TEXT{0.16f, 0.16f, 0.26f, 1};
const Color MUTED_TEXT{0.55f, 0.57f, 0.65f, 1};
const Color THUMB_BACK{0.88f, 0.93f, 0.99f, 1};
const Color HEART_ON{0.93f, 0.27f, 0.43f, 1};
const Color HEART_OFF{0.80f, 0.81f, 0.86f, 1};
const Color HIDDEN_MARK{0.98f, 0.60f, 0.10f, 1};
const Color HEADER_BAR{0.35f, 0.52f, 0.94f, 1};
const Color STICKY_BAR{0.29f, 0.45f, 0.88f, 0.97f};
const Color LIGHT_TEXT{1, 1, 1, 1};
const Color HEADER_COUNT_TEXT{1, 1, 1, 0.85f};
const Color EDIT_BUTTON{0.35f, 0.52f, 0.94f, 1};
const Color DELETE_BUTTON{0.86f, 0.27f, 0.27f, 1};
const Color HIDE_BUTTON{0.96f, 0.64f, 0.18f, 1};
const Color UNHIDE_BUTTON{0.20f, 0.64f, 0.38f, 1};
const Color ADD_CARD{0.87f, 0.96f, 0.89f, 1};
const Color ADD_TEXT{0.15f, 0.52f, 0.30f, 1};
const Color BAND{1.0f, 0.85f, 0.42f, 1};
const Color BAND_TEXT{0.45f, 0.25f, 0.05f, 1};

// A 2 by 2 opaque texture: the colour's alpha is ignored and each channel is cut down to a whole
// byte, so 0.88 gives 224 (from 224.4).
std::shared_ptr<Texture2D> PlainTexture(Color color) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    Rgba8 pixel{static_cast<uint8_t>(color.r * 255), static_cast<uint8_t>(color.g * 255),
                static_cast<uint8_t>(color.b * 255), 255};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, pixel);
    return texture;
}

// Every object made here gets a RectTransform, which is what lets RectOf cast without checking.
SceneObject* RectChild(const char* name, Transform* parent) {
    return SceneObject::CreateWith<RectTransform>(name, parent);
}

// The cast is unchecked, so pass only objects created with a RectTransform, as RectChild does.
RectTransform* RectOf(SceneObject* object) { return static_cast<RectTransform*>(object->GetTransform()); }

// Fills the parent less `left` and `right` units at the sides and `vertical` at the top and bottom.
void StretchInset(SceneObject* object, float left, float right, float vertical = 0) {
    // The anchors span the whole parent, so the size is a difference from the parent's and the
    // centre moves by half the difference of the insets. With left 260 and right 16 the width is
    // the parent's less 276 and the centre moves 122 to the right.
    RectOf(object)->SetPlacement({0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) / 2, 0},
                                 {-(left + right), -2 * vertical});
}

// Sliced drawing keeps the corners' shape when the panel is stretched. Panels ignore the pointer
// by default; callers that put a button on one must turn raycastTarget back on.
Image* RoundedPanel(const char* name, Transform* parent, Color color) {
    SceneObject* object = RectChild(name, parent);
    auto* image = object->AddComponent<Image>();
    image->SetSprite(eng::RoundedSprite(CORNER_RADIUS));
    image->SetType(Image::Type::Sliced);
    image->SetColor(color);
    image->raycastTarget = false;
    return image;
}

// Labels ignore the pointer so that a tap on the words reaches the button behind them.
Text* Label(const char* name, Transform* parent, const std::string& value, float size, Color color,
            TextAnchor alignment) {
    SceneObject* object = RectChild(name, parent);
    auto* label = object->AddComponent<Text>();
    label->SetText(value);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->raycastTarget = false;
    return label;
}

// Switched off before the callers add components and children, so a template is never active while
// it is half built. The top anchors and top pivot make the root hang down from its parent's upper
// edge at full width.
SceneObject* InactiveRoot(const char* name, Transform* parent, float height) {
    SceneObject* root = RectChild(name, parent);
    root->SetActive(false);
    RectOf(root)->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height});
    return root;
}

// A rounded coloured button with a centred label, filling the horizontal span [from, to] of its parent.
Button* PillButton(const char* name, Transform* parent, const std::string& caption, Color color, float from,
                   float to) {
    Image* background = RoundedPanel(name, parent, color);
    // RoundedPanel turned this off, but the button needs its background to receive the pointer.
    background->raycastTarget = true;
    // The width is the span less 8, so each side gives up 4. Half of the 300 wide admin area makes
    // a button 142 wide, with 8 between two neighbours.
    RectOf(background->GameObject())->SetPlacement({from, 0}, {to, 1}, {0.5f, 0.5f}, {0, 0}, {-8, 0});
    auto* button = background->GameObject()->AddComponent<Button>();
    button->targetGraphic = background;
    Text* label =
        Label("Label", background->GetTransform(), caption, 24, LIGHT_TEXT, TextAnchor::MiddleCenter);
    StretchInset(label->GameObject(), 4, 4);
    return button;
}

void AddThumbnail(ChannelListItem& row, Transform* openArea) {
    Image* frame = RoundedPanel("ThumbFrame", openArea, THUMB_BACK);
    // Fixed size at the card's left edge, centred vertically: 124 in a 140 row leaves 8 above and
    // below, the same as the left margin.
    RectOf(frame->GameObject())
        ->SetPlacement({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {THUMB_LEFT, 0}, {THUMB_WIDTH, THUMB_HEIGHT});
    SceneObject* picture = RectChild("Thumbnail", frame->GetTransform());
    row.thumbnail = picture->AddComponent<RawImage>();
    row.thumbnail->raycastTarget = false;
    row.aspectFitter = picture->AddComponent<AspectRatioFitter>();
    // The whole picture stays inside the frame at its own proportions; the frame's colour shows in
    // whatever space is left.
    row.aspectFitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    Text* loading = Label("Loading", frame->GetTransform(), "…", 48, MUTED_TEXT, TextAnchor::MiddleCenter);
    // Starts hidden; the row keeps the reference so that it can be shown during a load.
    loading->GameObject()->SetActive(false);
    StretchInset(loading->GameObject(), 0, 0);
    row.loadingIndicator = loading->GameObject();
    // Uses the frame's own colour, so the placeholder blends into the frame, while the error
    // texture below is a visibly greyer tone.
    row.placeholderTexture = PlainTexture(THUMB_BACK);
    row.errorTexture = PlainTexture(HEART_OFF);
}

void AddOpenArea(ChannelListItem& row, Transform* card) {
    SceneObject* open = RectChild("Open", card);
    // Keeps 96 + 300 + 32 = 428 units free on the right. The heart takes 16 to 112 from that edge
    // and the admin buttons 128 to 428, so the open area ends exactly where they begin.
    StretchInset(open, 0, HEART_SIZE + ADMIN_WIDTH + 2 * GAP);
    auto* hitArea = open->AddComponent<Image>();
    // Draws nothing, but gives the button a surface that the pointer can hit across the whole open
    // area.
    hitArea->SetColor(Color::clear);
    row.mainButton = open->AddComponent<Button>();
    // The hit area is transparent, so there is nothing to tint when it is pressed.
    row.mainButton->transition = Selectable::Transition::None;
    // Dims the picture and the title only, so the parent-mode buttons stay crisp.
    row.dimGroup = open->AddComponent<CanvasGroup>();
    AddThumbnail(row, open->GetTransform());
    row.title = Label("Title", open->GetTransform(), "", 36, TITLE_TEXT, TextAnchor::MiddleLeft);
    // Long titles shrink from 36 down to 24 to fit the space.
    row.title->SetBestFit(true, 24, 36);
    // The left inset is 8 + 220 + 32 = 260, which starts the title 32 units after the thumbnail's
    // right edge at 228.
    StretchInset(row.title->GameObject(), THUMB_LEFT + THUMB_WIDTH + 2 * GAP, GAP, 12);
}

void AddHeart(ChannelListItem& row, Transform* card) {
    SceneObject* heart = RectChild("Heart", card);
    RectOf(heart)->SetPlacement({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-GAP, 0}, {HEART_SIZE, HEART_SIZE});
    // Made without Label because this text must stay a pointer target: it is the surface that the
    // toggle is tapped on.
    Text* outline = heart->AddComponent<Text>();
    outline->SetText("♡");
    outline->SetFontSize(64);
    outline->SetColor(HEART_OFF);
    outline->SetAlignment(TextAnchor::MiddleCenter);
    Text* filled = Label("On", heart->GetTransform(), "♥", 64, HEART_ON, TextAnchor::MiddleCenter);
    StretchInset(filled->GameObject(), 0, 0);
    row.heartToggle = heart->AddComponent<Toggle>();
    row.heartToggle->targetGraphic = outline;
    // The toggle shows this filled heart over the outline when it is on, so the outline itself
    // never has to change.
    row.heartToggle->graphic = filled;
    // Set after the graphic is assigned, so the filled heart starts in the off state, and without
    // raising a change event.
    row.heartToggle->SetIsOnWithoutNotify(false);
}

void AddAdminButtons(ChannelListItem& row, Transform* card) {
    SceneObject* admin = RectChild("AdminButtons", card);
    // The right edge sits 2 * 16 + 96 = 128 units in, which clears the heart and leaves one gap
    // between them.
    RectOf(admin)->SetPlacement({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-(2 * GAP + HEART_SIZE), 0},
                                {ADMIN_WIDTH, ADMIN_HEIGHT});
    row.adminButtonsRoot = admin;
    row.editButton = PillButton("Edit", admin->GetTransform(), "Modifier", EDIT_BUTTON, 0, 0.5f);
    // Delete, Hide and Unhide all fill the same right half, so whoever shows the buttons must
    // leave at most one of the three active.
    row.deleteButton = PillButton("Delete", admin->GetTransform(), "Supprimer", DELETE_BUTTON, 0.5f, 1);
    row.hideButton = PillButton("Hide", admin->GetTransform(), "Masquer", HIDE_BUTTON, 0.5f, 1);
    row.unhideButton = PillButton("Unhide", admin->GetTransform(), "Afficher", UNHIDE_BUTTON, 0.5f, 1);
    // Hidden by default; a row shows them by activating adminButtonsRoot.
    admin->SetActive(false);
}

// A bar with a button and a label, as the headers and the sticky header use.
void FillBar(SceneObject* root, Color color) {
    Image* bar = RoundedPanel("Bar", root->GetTransform(), color);
    // The 4 units above and below leave a 56 high bar in a 64 high header, so stacked headers do
    // not touch.
    StretchInset(bar->GameObject(), SIDE_INSET, SIDE_INSET, 4);
    bar->raycastTarget = true;
    auto* button = bar->GameObject()->AddComponent<Button>();
    button->targetGraphic = bar;
    // The chevron points right while the category is closed; the list turns it down when it opens.
    auto* chevron = RectChild("Chevron", bar->GetTransform())->AddComponent<ChevronUI>();
    chevron->SetColor(LIGHT_TEXT);
    chevron->raycastTarget = false;
    // The pivot is at the chevron's centre so that it turns in place. Its centre lies at 28 + 12 =
    // 40, so it covers 28 to 52 from the bar's left edge.
    RectOf(chevron->GameObject())
        ->SetPlacement({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {HEADER_TEXT_INSET + CHEVRON_SIZE / 2, 0},
                       {CHEVRON_SIZE, CHEVRON_SIZE});
    // Keep this label ahead of Count: ApplyDefaultChannelListTemplates takes the first Text found
    // under the sticky bar as the category's name.
    Text* label = Label("Name", bar->GetTransform(), "", 32, LIGHT_TEXT, TextAnchor::MiddleLeft);
    // The name starts at 28 + 24 + 16 = 68, after the chevron, and stops 228 short of the right
    // edge, where the count's 200 wide box begins.
    StretchInset(label->GameObject(), HEADER_TEXT_INSET + CHEVRON_SIZE + GAP,
                 HEADER_TEXT_INSET + COUNT_WIDTH);
    Text* count = Label("Count", bar->GetTransform(), "", 26, HEADER_COUNT_TEXT, TextAnchor::MiddleRight);
    RectOf(count->GameObject())
        ->SetPlacement({1, 0}, {1, 1}, {1, 0.5f}, {-HEADER_TEXT_INSET, 0}, {COUNT_WIDTH, 0});
}

}  // namespace

// The row component sits on the root, and the helpers fill in its references. The card's children
// are added in drawing order, so the hidden mark comes last and lies over the others.
ChannelListItem* CreateDefaultChannelRowTemplate(Transform* parent) {
    SceneObject* root = InactiveRoot("ChannelRow", parent, ROW_HEIGHT);
    auto* row = root->AddComponent<ChannelListItem>();
    Image* card = RoundedPanel("Card", root->GetTransform(), CARD);
    StretchInset(card->GameObject(), SIDE_INSET, SIDE_INSET);
    AddOpenArea(*row, card->GetTransform());
    AddHeart(*row, card->GetTransform());
    AddAdminButtons(*row, card->GetTransform());
    row->hiddenMark = RoundedPanel("HiddenMark", card->GetTransform(), HIDDEN_MARK);
    // A strip 10 wide along the card's left edge, 14 short at the top and bottom, which makes it
    // 112 high in a 140 row.
    RectOf(row->hiddenMark->GameObject())->SetPlacement({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {10, -28});
    // Only the image is disabled, not its object, so showing the mark takes SetEnabled rather than
    // SetActive.
    row->hiddenMark->SetEnabled(false);
    return row;
}

SceneObject* CreateDefaultCategoryHeaderTemplate(Transform* parent) {
    SceneObject* root = InactiveRoot("CategoryHeader", parent, HEADER_HEIGHT);
    // Shares FillBar with the sticky header, so the two match in layout and differ only in colour.
    FillBar(root, HEADER_BAR);
    return root;
}

SceneObject* CreateDefaultAddTileTemplate(Transform* parent) {
    SceneObject* root = InactiveRoot("AddTile", parent, ADD_TILE_HEIGHT);
    Image* card = RoundedPanel("Card", root->GetTransform(), ADD_CARD);
    StretchInset(card->GameObject(), SIDE_INSET, SIDE_INSET);
    // The whole card is the button, so it must receive the pointer that RoundedPanel switched off.
    card->raycastTarget = true;
    auto* button = card->GameObject()->AddComponent<Button>();
    button->targetGraphic = card;
    Text* plus = Label("Plus", card->GetTransform(), "+", 88, ADD_TEXT, TextAnchor::MiddleCenter);
    // As wide as a row's thumbnail, so the plus stands in the thumbnail's column.
    RectOf(plus->GameObject())->SetPlacement({0, 0}, {0, 1}, {0, 0.5f}, {GAP, 0}, {THUMB_WIDTH, 0});
    Text* caption =
        Label("Caption", card->GetTransform(), "Ajouter une chaîne", 40, ADD_TEXT, TextAnchor::MiddleLeft);
    // The same left inset as a row's title, 260, so the caption lines up with the titles.
    StretchInset(caption->GameObject(), THUMB_LEFT + THUMB_WIDTH + 2 * GAP, GAP);
    return root;
}

// Nothing in the band receives the pointer: the panel and the label both keep raycastTarget off.
RectTransform* CreateDefaultKidsHeaderTemplate(Transform* parent) {
    SceneObject* root = InactiveRoot("KidsHeader", parent, BAND_HEIGHT);
    Image* background = RoundedPanel("Background", root->GetTransform(), BAND);
    StretchInset(background->GameObject(), SIDE_INSET, SIDE_INSET);
    Text* title =
        Label("Title", background->GetTransform(), "Mes chaînes", 60, BAND_TEXT, TextAnchor::MiddleCenter);
    StretchInset(title->GameObject(), GAP, GAP);
    return RectOf(root);
}

// Each call builds a new set of objects, including another sticky bar under the view, and
// overwrites the view's references.
void ApplyDefaultChannelListTemplates(ChannelListView& view, Transform* templatesParent) {
    view.itemTemplate = CreateDefaultChannelRowTemplate(templatesParent);
    view.categoryHeaderTemplate = CreateDefaultCategoryHeaderTemplate(templatesParent);
    view.addItemTemplate = CreateDefaultAddTileTemplate(templatesParent);
    view.kidsHeaderTemplate = CreateDefaultKidsHeaderTemplate(templatesParent);
    // The band's sprite and colour are also given to the view on their own, with the same values
    // as the template's background.
    view.kidsHeaderBackgroundSprite = eng::RoundedSprite(CORNER_RADIUS);
    view.kidsHeaderBackgroundColor = BAND;

    // Unlike the templates, this is a working part of the view: it is created under the view
    // itself and not deactivated here. It has a category header's height and hangs from the view's
    // top edge.
    SceneObject* sticky = RectChild("StickyHeader", view.GetTransform());
    RectOf(sticky)->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, HEADER_HEIGHT});
    FillBar(sticky, STICKY_BAR);
    view.stickyHeaderRoot = RectOf(sticky);
    // The bar holds one Button, so the first one found is the right one.
    view.stickyHeaderButton = sticky->GetComponentInChildren<Button>(true);
    view.stickyHeaderText = sticky->GetComponentInChildren<Text>(true);
}
