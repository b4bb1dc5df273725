// UiKit: panels, labels, buttons and canvases shared by the app's scene builders.
#include "app/kit/UiKit.h"

#include <memory>

#include "app/kit/ToggleSwitch.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RoundedSprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogCancel.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "i18n/LocalizedText.h"
#include "widgets/BounceButton.h"

using namespace eng;

namespace ui {
namespace {

// Builds the app's controls in layers: Child makes an object with a rectangle, Place and Fill set
// that rectangle, Panel and Label add an image or a text, and the larger controls combine them.
// Panels and labels start out ignoring taps, so a builder whose background must react turns
// `raycastTarget` back on. Most builders return the component a caller goes on to configure, and
// its object is reached through it.
constexpr float CORNER_RADIUS = 24;
// A field's text: a size whose line fits the lowest field (62 units) with its insets.
constexpr float FIELD_FONT_SIZE = 32;
constexpr float FIELD_INSET_X = 18;
// Taken off at the top and at the bottom: a field 62 units high leaves 62 - 2 * 5 = 52 for its
// line.
constexpr float FIELD_INSET_Y = 5;

// Shared by Text and RichText, which offer the same setters. The label lets taps through, so one
// laid over a button does not take the button's click.
template <class T>
T* StyledText(const char* name, Transform* parent, const std::string& text, float size, Color color,
              TextAnchor alignment) {
    SceneObject* object = Child(name, parent);
    Fill(object);
    auto* label = object->AddComponent<T>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->raycastTarget = false;
    return label;
}

}  // namespace

SceneObject* ScreenCanvas(const char* name, int sortingOrder) {
    SceneObject* root = SceneObject::CreateWith<RectTransform>(name);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->FitToScreen();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = REFERENCE_SIZE;
    // The layout is made for 16:9; on a squarer or a wider window it keeps all of it and gains room.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    return root;
}

SceneObject* Child(const char* name, Transform* parent) {
    return SceneObject::CreateWith<RectTransform>(name, parent);
}

// The cast is unchecked: the object must have been created with a RectTransform, as Child and
// ScreenCanvas do.
RectTransform* RectOf(SceneObject* object) { return static_cast<RectTransform*>(object->GetTransform()); }

RectTransform* Place(SceneObject* object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                     Vector2 position, Vector2 size) {
    RectTransform* rect = RectOf(object);
    rect->SetPlacement(anchorMin, anchorMax, pivot, position, size);
    return rect;
}

RectTransform* Fill(SceneObject* object, float inset) {
    // With the anchors on the parent's opposite corners, the size is a difference from the
    // parent's: an inset of 10 gives -20, which is 10 less on each side.
    return Place(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

Image* Panel(const char* name, Transform* parent, Color color, bool rounded) {
    auto* image = Child(name, parent)->AddComponent<Image>();
    // Slicing keeps the corners at their radius while the middle stretches to any size. A square
    // panel needs no sprite, only its colour.
    if (rounded) {
        image->SetSprite(eng::RoundedSprite(CORNER_RADIUS));
        image->SetType(Image::Type::Sliced);
    }
    image->SetColor(color);
    image->raycastTarget = false;
    return image;
}

Text* Label(const char* name, Transform* parent, const std::string& text, float size, Color color,
            TextAnchor alignment) {
    return StyledText<Text>(name, parent, text, size, color, alignment);
}

Text* LabelAt(const char* name, Transform* parent, Rect area, const std::string& text, float size,
              Color color, TextAnchor alignment) {
    // This object holds the area and the label fills it. The returned Text sits on the inner
    // object, so moving the whole means moving its parent.
    SceneObject* object = Child(name, parent);
    // Anchored positions grow upwards, hence the sign change: an area at y 100 is placed at -100,
    // 100 units below the parent's top.
    Place(object, {0, 1}, {0, 1}, {0, 1}, {area.x, -area.y}, area.Size());
    return Label("Text", object->GetTransform(), text, size, color, alignment);
}

RichText* RichLabel(const char* name, Transform* parent, const std::string& text, float size, Color color) {
    return StyledText<RichText>(name, parent, text, size, color, TextAnchor::MiddleCenter);
}

Text* Localized(Text* label, const char* key) {
    label->GameObject()->AddComponent<Velmora::I18n::LocalizedText>()->key = key;
    return label;
}

Button* LabelledButton(const char* name, Transform* parent, const std::string& text, Color color,
                       Color textColor, float fontSize, bool bounce) {
    Image* background = Panel(name, parent, color);
    // The background takes the taps, since the Button sits on the same object.
    background->raycastTarget = true;
    Label("Label", background->GetTransform(), text, fontSize, textColor);
    auto* button = background->GameObject()->AddComponent<Button>();
    if (bounce) background->GameObject()->AddComponent<BounceButton>()->autoPickTextChild = false;
    return button;
}

void HideOnClick(Button* button, SceneObject* shown) {
    // `shown` is also given as the listener's owner, which is what makes the captured plain
    // pointer usable: the listener does not outlive the object.
    button->onClick.AddListener(shown, [shown] { shown->SetActive(false); });
    CancelledBy(shown, button);
}

void CancelledBy(SceneObject* dialog, Button* button) {
    // A dialog keeps a single DialogCancel, so a second call replaces the button and the last one
    // given wins.
    auto* cancel = dialog->GetComponent<DialogCancel>();
    if (!cancel) cancel = dialog->AddComponent<DialogCancel>();
    cancel->cancelButton = button;
}

InputField* Field(const char* name, Transform* parent, const std::string& placeholder,
                  InputField::ContentType contentType) {
    Image* background = Panel(name, parent, palette::FieldBack);
    background->raycastTarget = true;
    // The text scrolls sideways inside this area, which clips it.
    SceneObject* textArea = Child("TextArea", background->GetTransform());
    // Like Fill but with a different inset per axis: 36 units less in width and 10 less in height.
    Place(textArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * FIELD_INSET_X, -2 * FIELD_INSET_Y});
    textArea->AddComponent<RectMask>();
    Text* hint = Label("Placeholder", textArea->GetTransform(), placeholder, FIELD_FONT_SIZE - 2,
                       palette::SoftInk, TextAnchor::MiddleLeft);
    Text* text =
        Label("Text", textArea->GetTransform(), "", FIELD_FONT_SIZE, palette::Ink, TextAnchor::MiddleLeft);
    auto* field = background->GameObject()->AddComponent<InputField>();
    field->caretColor = palette::Ink;
    field->selectionColor = palette::Sky.WithAlpha(0.35f);
    field->textComponent = text;
    field->placeholder = hint;
    field->SetContentType(contentType);
    return field;
}

Toggle* Switch(const char* name, Transform* parent, const std::string& label, float labelWidth) {
    constexpr Vector2 trackSize{112, 60};
    constexpr float knobSize = 48;
    Image* track = Panel(name, parent, palette::FieldBack);
    // A radius of half the height, 30, turns the track's ends into half circles. Panel has already
    // set the sliced type, so only the sprite changes; the knob gets the same treatment below and
    // becomes a full circle.
    track->SetSprite(eng::RoundedSprite(trackSize.y / 2));
    track->raycastTarget = true;
    Place(track->GameObject(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, trackSize);
    Image* knob = Panel("Knob", track->GetTransform(), palette::Card);
    knob->SetSprite(eng::RoundedSprite(knobSize / 2));
    Place(knob->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {knobSize, knobSize});
    SceneObject* caption = Child("Caption", track->GetTransform());
    // Hangs from the middle of the track's right edge, 20 units outside it. As a child of the
    // track, it follows when the caller moves the switch.
    Place(caption, {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {20, 0}, {labelWidth, trackSize.y});
    // A long label shrinks rather than losing its end.
    Label("Text", caption->GetTransform(), label, 30, palette::Ink, TextAnchor::MiddleLeft)
        ->SetBestFit(true, 20, 30);
    auto* toggle = track->GameObject()->AddComponent<Toggle>();
    auto* look = track->GameObject()->AddComponent<ToggleSwitch>();
    // The look paints nothing while it has no toggle, so if it is enabled before these fields are
    // set, its first painting waits for LateUpdate.
    look->toggle = toggle;
    look->track = track;
    look->knob = knob->GetRectTransform();
    look->onColor = palette::Leaf;
    look->offColor = palette::SwitchOff;
    // (112 - 48) / 2 - 6 = 26. At 26 from the middle, the knob's edge reaches 26 + 24 = 50 of the
    // track's 56, which leaves a rim of 6 at either end.
    look->knobTravel = (trackSize.x - knobSize) / 2 - 6;
    return toggle;
}

Slider* ProgressSlider(const char* name, Transform* parent, Color track, Color fill) {
    Image* background = Panel(name, parent, track);
    Image* bar = Panel("Fill", background->GetTransform(), fill);
    bar->GetRectTransform()->Stretch();
    auto* slider = background->GameObject()->AddComponent<Slider>();
    slider->fillRect = bar->GetRectTransform();
    // Taps and drags must not move it; only code sets the value.
    slider->SetInteractable(false);
    slider->SetValue(0);
    return slider;
}

Image* VeiledCard(Transform* parent, Vector2 size) {
    // Veil and card are siblings, with the veil made first so that the card lies over it. Hiding
    // the veil alone would leave the card, so hide `parent` to remove both.
    Image* veil = Panel("Veil", parent, palette::Veil, false);
    Fill(veil->GameObject());
    veil->raycastTarget = true;
    // The card itself ignores taps, so one on its bare surface falls to the veil, which keeps it
    // from whatever is behind.
    Image* card = Panel("Card", parent, palette::Background);
    Place(card->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    return card;
}

}  // namespace ui
