// UiGalleryScene: builds the gallery's objects in code, placed from the screen's top-left corner.
#include "app/UiGalleryScene.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace eng;

namespace {

// Lays out one sample of each common control on a single screen, for trying them by hand.
// BuildUiGalleryScene makes the event system and the canvas, then each Add function builds its
// control under that root with MakeRect, MakeImage and MakeText. Positions are fixed numbers, so
// the samples stay apart only through the values chosen in each function. Button clicks and
// drop-down choices are also written to the log.
constexpr int kRowCount = 200;
// Sets the rows' height, their spacing and the content's length together: 200 rows of 44 make
// 8800.
constexpr float kRowHeight = 44;
const Color kPanel{0.22f, 0.24f, 0.30f, 1};
const Color kAccent{0.20f, 0.55f, 0.95f, 1};

// A rectangle whose top-left corner is `area.x, area.y` below and right of its parent's top-left.
RectTransform* MakeRect(const char* name, Transform* parent, Rect area) {
    auto* rect =
        static_cast<RectTransform*>(SceneObject::CreateWith<RectTransform>(name, parent)->GetTransform());
    // Vertical offsets grow upwards in the parent, hence the minus sign: an area at y 100 is
    // placed at -100.
    rect->SetPlacement({0, 1}, {0, 1}, {0, 1}, {area.x, -area.y}, area.Size());
    return rect;
}

Image* MakeImage(const char* name, Transform* parent, Rect area, Color color) {
    auto* image = MakeRect(name, parent, area)->GameObject()->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Text* MakeText(const char* name, Transform* parent, Rect area, const std::string& content, float size,
               Color color) {
    auto* text = MakeRect(name, parent, area)->GameObject()->AddComponent<Text>();
    text->SetText(content);
    text->SetFontSize(size);
    text->SetColor(color);
    // Labels lie over the controls they describe; without this they could take the pointer in
    // place of the button or field beneath.
    text->raycastTarget = false;
    text->SetAlignment(TextAnchor::MiddleLeft);
    return text;
}

void AddButton(Transform* root) {
    Image* background = MakeImage("GalleryButton", root, {40, 100, 260, 70}, kAccent);
    MakeText("Label", background->GetTransform(), {24, 0, 236, 70}, "Press me", 28, Color::white);
    Text* status = MakeText("ClickStatus", root, {330, 100, 340, 70}, "Not clicked yet", 26, Color::white);
    auto* button = background->GameObject()->AddComponent<Button>();
    Ref<Text> statusRef(status);
    // The listener outlives this function, so the count can't be a local variable. The shared
    // pointer keeps it alive, and copies of the listener go on with the same count.
    auto clicks = std::make_shared<int>(0);
    button->onClick.AddListener([statusRef, clicks] {
        ++*clicks;
        std::string shown = "Clicked " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times");
        // The label is looked up at each click because it may be gone by then; the count and the
        // log line don't depend on it.
        if (Text* label = statusRef.Get()) label->SetText(shown);
        Log::Info("[UiGallery] " + shown);
    });
}

void AddToggle(Transform* root) {
    Image* box = MakeImage("SoundToggle", root, {40, 200, 44, 44}, kPanel);
    // A 28-unit mark inset by 8 on each side of the 44-unit box. It is the toggle's graphic, while
    // the box beneath receives the pointer.
    Image* check = MakeImage("Check", box->GetTransform(), {8, 8, 28, 28}, Color::green);
    check->raycastTarget = false;
    auto* toggle = box->GameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    MakeText("ToggleLabel", root, {100, 200, 300, 44}, "Sound on", 24, Color::white);
}

void AddInputField(Transform* root) {
    Image* background = MakeImage("NameField", root, {40, 270, 400, 60}, Color::white);
    // The placeholder and the typed text share the same rectangle, 14 in from each side of the
    // field (400 - 28 = 372), so the one takes the other's place without a shift.
    Text* placeholder = MakeText("Placeholder", background->GetTransform(), {14, 0, 372, 60}, "Type a name…",
                                 24, Color::gray);
    Text* text = MakeText("Text", background->GetTransform(), {14, 0, 372, 60}, "", 24, Color::black);
    auto* field = background->GameObject()->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = placeholder;
}

void AddSlider(Transform* root) {
    Image* track = MakeImage("VolumeSlider", root, {40, 370, 400, 24}, kPanel);
    // The slider moves the anchors of its fill and handle; their sizes are added to the anchored span.
    Image* fill = MakeImage("Fill", track->GetTransform(), {}, kAccent);
    fill->GetRectTransform()->Stretch();
    fill->raycastTarget = false;
    Image* handle = MakeImage("Handle", track->GetTransform(), {}, Color::white);
    handle->GetRectTransform()->Stretch();
    // Added to the anchored span, 16 makes the handle 40 high on the 24-high track, so it sticks
    // out 8 above and below.
    handle->GetRectTransform()->SetSizeDelta({20, 16});
    auto* slider = track->GameObject()->AddComponent<Slider>();
    slider->fillRect = fill->GetRectTransform();
    slider->handleRect = handle->GetRectTransform();
    // Set after the fill and the handle are assigned, so the slider already has both parts for its
    // starting value.
    slider->SetValue(0.5f);
}

// A drop-down whose list is copied from an inactive template below it, one item per option.
void AddDropdown(Transform* root) {
    Image* box = MakeImage("ColourDropdown", root, {460, 200, 230, 50}, kPanel);
    auto* dropdown = box->GameObject()->AddComponent<Dropdown>();
    dropdown->captionText = MakeText("Caption", box->GetTransform(), {14, 0, 202, 50}, "", 24, Color::white);

    // Starts at 50, just under the box, and its 150 units hold three items of 50, one for each
    // option added below.
    Image* listTemplate = MakeImage("Template", box->GetTransform(), {0, 50, 230, 150}, kPanel);
    listTemplate->GameObject()->SetActive(false);
    dropdown->listTemplate = listTemplate->GetRectTransform();
    Image* item = MakeImage("Item", listTemplate->GetTransform(), {0, 0, 230, 50}, kPanel);
    auto* parts = item->GameObject()->AddComponent<DropdownItem>();
    parts->toggle = item->GameObject()->AddComponent<Toggle>();
    // The mark is centred in the 50-high item (17 + 16 + 17) and ends at 24, leaving 10 before the
    // label at 34.
    Image* mark = MakeImage("Checkmark", item->GetTransform(), {8, 17, 16, 16}, kAccent);
    mark->raycastTarget = false;
    parts->toggle->graphic = mark;
    parts->text = MakeText("ItemLabel", item->GetTransform(), {34, 0, 190, 50}, "", 22, Color::white);

    dropdown->AddOptions(std::vector<std::string>{"Red", "Green", "Blue"});
    dropdown->onValueChanged.AddListener(
        [](int value) { Log::Info("[UiGallery] Colour " + std::to_string(value) + " picked"); });
}

void AddScrollList(Transform* root) {
    // The viewport fills the frame and clips the much longer content. At 560 high it shows 12 full
    // rows and part of another, and the content can travel 8800 - 560 = 8240.
    Image* frame = MakeImage("ScrollList", root, {720, 100, 500, 560}, kPanel);
    RectTransform* viewport = MakeRect("Viewport", frame->GetTransform(), {0, 0, 500, 560});
    viewport->GameObject()->AddComponent<RectMask>();
    RectTransform* content = MakeRect("Content", viewport, {0, 0, 500, kRowCount * kRowHeight});
    for (int row = 0; row < kRowCount; ++row) {
        Color shade = row % 2 ? Color(0.28f, 0.30f, 0.37f, 1) : Color(0.33f, 0.35f, 0.43f, 1);
        // Row 0 starts at the top and row 199 at 8756, ending exactly at the content's 8800. The
        // shades alternate so that movement is easy to see, and the labels count from 1.
        Image* line = MakeImage("Row", content, {0, row * kRowHeight, 500, kRowHeight}, shade);
        MakeText("RowLabel", line->GetTransform(), {16, 0, 468, kRowHeight}, "Row " + std::to_string(row + 1),
                 22, Color::white);
    }
    auto* scroll = frame->GameObject()->AddComponent<ScrollView>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
}

}  // namespace

// The samples fit the default 1280x720 window: the left-hand controls end at x 690, and the list
// runs from 720 to 1220 across and 100 to 660 down.
void BuildUiGalleryScene(Scene&) {
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    SceneObject* root = SceneObject::CreateWith<RectTransform>("Gallery");
    root->AddComponent<Canvas>()->FitToScreen();
    MakeText("Title", root->GetTransform(), {40, 24, 800, 56}, "Tavolin — UI gallery", 36, Color::white);
    AddButton(root->GetTransform());
    AddToggle(root->GetTransform());
    AddInputField(root->GetTransform());
    AddSlider(root->GetTransform());
    AddDropdown(root->GetTransform());
    AddScrollList(root->GetTransform());
}
