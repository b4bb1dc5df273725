// UiKit: the app's palette and the small builders its scenes make their controls with (rounded
// panels, labels, buttons, screen canvases).
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextAnchor.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Slider;
class RichText;
class Text;
class Toggle;
class Transform;
}  // namespace eng

namespace ui {

// Calm, warm colours for a child's screen.
namespace palette {
inline const eng::Color Background{0.99f, 0.96f, 0.90f, 1};
inline const eng::Color Ink{0.22f, 0.20f, 0.28f, 1};
inline const eng::Color SoftInk{0.45f, 0.42f, 0.50f, 1};
inline const eng::Color Card{1, 1, 1, 1};
inline const eng::Color FieldBack{0.94f, 0.92f, 0.88f, 1};
inline const eng::Color Sky{0.36f, 0.62f, 0.92f, 1};
inline const eng::Color Leaf{0.40f, 0.72f, 0.45f, 1};
inline const eng::Color Sun{1.0f, 0.78f, 0.35f, 1};
inline const eng::Color Berry{0.90f, 0.42f, 0.45f, 1};
inline const eng::Color Dusk{0.30f, 0.30f, 0.42f, 1};
inline const eng::Color HintInk{0.70f, 0.20f, 0.24f, 1};  // a field's refusal, under it
inline const eng::Color Veil{0.10f, 0.10f, 0.16f, 0.72f};
inline const eng::Color LightVeil{0.96f, 0.94f, 0.90f, 0.92f};  // over a block that does not apply
inline const eng::Color Sand{0.95f, 0.92f, 0.86f, 1};           // the discreet parent entry
inline const eng::Color SwitchOff{0.80f, 0.78f, 0.76f, 1};
inline const eng::Color ProgressTrack{0.92f, 0.89f, 0.83f, 1};
inline const eng::Color RingTrack{0.55f, 0.60f, 0.70f, 0.30f};
// The PIN door: digit keys, the clear and backspace keys, the empty dots.
inline const eng::Color DigitKey{0.93f, 0.95f, 1, 1};
inline const eng::Color EditKey{1, 0.90f, 0.85f, 1};
inline const eng::Color DotSlot{0.93f, 0.91f, 0.87f, 1};
// The limit-reached screen: its background, its buttons and their labels.
inline const eng::Color Twilight{0.23f, 0.27f, 0.45f, 1};
inline const eng::Color TwilightButton{0.32f, 0.36f, 0.55f, 1};
inline const eng::Color TwilightInk{0.80f, 0.82f, 0.92f, 1};
}  // namespace palette

// The reference size the screen canvases scale from (landscape).
inline const eng::Vector2 REFERENCE_SIZE{1920, 1080};

// A root object with a screen canvas scaled from REFERENCE_SIZE, drawn at `sortingOrder`.
eng::SceneObject* ScreenCanvas(const char* name, int sortingOrder);
// A child object with a rectangle.
eng::SceneObject* Child(const char* name, eng::Transform* parent);
eng::RectTransform* RectOf(eng::SceneObject* object);
// Places the object's rectangle: anchors, pivot, position from the anchors and size.
eng::RectTransform* Place(eng::SceneObject* object, eng::Vector2 anchorMin, eng::Vector2 anchorMax,
                          eng::Vector2 pivot, eng::Vector2 position, eng::Vector2 size);
// Fills the parent less `inset` on every side.
eng::RectTransform* Fill(eng::SceneObject* object, float inset = 0);

// A panel with rounded corners (or square ones), not a raycast target.
eng::Image* Panel(const char* name, eng::Transform* parent, eng::Color color, bool rounded = true);
// A label filling its parent.
eng::Text* Label(const char* name, eng::Transform* parent, const std::string& text, float size,
                 eng::Color color, eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);
// A label in a child object of `parent` named `name`, its area measured from the parent's top left (y
// downwards).
eng::Text* LabelAt(const char* name, eng::Transform* parent, eng::Rect area, const std::string& text,
                   float size, eng::Color color, eng::TextAnchor alignment = eng::TextAnchor::MiddleLeft);
eng::RichText* RichLabel(const char* name, eng::Transform* parent, const std::string& text, float size,
                         eng::Color color);
// Keeps the label on the translation of `key` (its text stays until the translations are ready).
eng::Text* Localized(eng::Text* label, const char* key);
// A rounded button with a centred label; `bounce` adds the bounce effect on tap.
eng::Button* LabelledButton(const char* name, eng::Transform* parent, const std::string& text,
                            eng::Color color, eng::Color textColor, float fontSize, bool bounce = false);
// A tap on `button` hides `shown` (a screen's close or done button); nothing once `shown` is gone.
// Escape inside `shown` presses it too.
void HideOnClick(eng::Button* button, eng::SceneObject* shown);
// Escape inside `dialog` (focus on one of its controls, or nothing focused while it is in front)
// presses `button`, as a click would.
void CancelledBy(eng::SceneObject* dialog, eng::Button* button);
// A white rounded input field with a grey placeholder, of the given content type.
eng::InputField* Field(const char* name, eng::Transform* parent, const std::string& placeholder,
                       eng::InputField::ContentType contentType);
// An on/off switch (track and knob, see ToggleSwitch) at the top left of `parent`, with a label
// `labelWidth` wide on its right.
eng::Toggle* Switch(const char* name, eng::Transform* parent, const std::string& label, float labelWidth);
// A horizontal slider (track, fill, no handle) that only shows a value.
eng::Slider* ProgressSlider(const char* name, eng::Transform* parent, eng::Color track, eng::Color fill);

// Under `parent`, a full-size veil that catches every tap and a centred card of `size` on it; the card.
eng::Image* VeiledCard(eng::Transform* parent, eng::Vector2 size);

}  // namespace ui
