// InputField drawing: the shown text, the sideways scroll that keeps the caret in view, and the
// caret, selection and composition underline placed over the text's characters.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

constexpr float UNDERLINE_THICKNESS = 2;

Graphic* MakeDecoration(const char* name, RectTransform& area, Color color) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(name, &area);
    auto* image = object->AddComponent<Image>();
    image->SetColor(color);
    image->raycastTarget = false;
    image->SetEnabled(false);
    return image;
}

void ShowGraphic(Graphic* graphic, bool shown) {
    if (graphic && graphic->Enabled() != shown) graphic->SetEnabled(shown);
}

// Places a decoration over [left, right] x [bottom, top] of its parent's local space.
void PlaceIn(Graphic* graphic, const Rect& parentRect, float left, float bottom, float right, float top) {
    if (!graphic) return;
    RectTransform* rect = graphic->GetRectTransform();
    const Vector2 position{left - parentRect.XMin(), bottom - parentRect.YMin()};
    const Vector2 size{std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
    if (rect->AnchorMin() == Vector2::zero && rect->AnchorMax() == Vector2::zero &&
        rect->GetPivot() == Vector2::zero && rect->AnchoredPosition() == position &&
        rect->SizeDelta() == size)
        return;
    rect->SetPlacement(Vector2::zero, Vector2::zero, Vector2::zero, position, size);
}

}  // namespace

std::string InputField::DisplayedText() const {
    std::u32string shown = text::ToCodePoints(_text);
    if (IsMasked()) shown.assign(shown.size(), asteriskChar);
    if (!_composition.empty())
        shown.insert(std::min<size_t>(_caret, shown.size()), text::ToCodePoints(_composition));
    return text::FromCodePoints(shown);
}

bool InputField::IsCaretVisible() const { return caretGraphic && caretGraphic->Enabled(); }

void InputField::ShowText() {
    std::string shown = DisplayedText();
    if (Text* label = textComponent.Get()) {
        // One line that scrolls sideways, never wrapped.
        if (label->HorizontalOverflow() != Text::HorizontalWrapMode::Overflow)
            label->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
        label->SetText(shown);
    }
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(shown.empty());
}

void InputField::RefreshDisplay() {
    _displayChanged = false;
    Text* label = textComponent.Get();
    auto* area = label ? dynamic_cast<RectTransform*>(label->GetTransform()->Parent()) : nullptr;
    if (!area) return;
    _laidOutRect = label->GetRectTransform()->GetRect();
    EnsureDecorations(*area);
    const int composed = static_cast<int>(text::Utf8Length(_composition));
    if (!_focused) {
        // A field not being edited shows the start of its text.
        ScrollToCaret(label->FirstLineCaretStops(), 0);
        HideDecorations();
        return;
    }
    Text::CaretStops stops = label->FirstLineCaretStops();
    ScrollToCaret(stops, _caret + composed);
    // The stops again, now in the text area's space (the label moved with the scroll).
    const Vector3 offset = area->InverseTransformPoint(label->GetTransform()->TransformPoint(Vector3::zero));
    for (float& x : stops.x) x += offset.x;
    stops.bottom += offset.y;
    stops.top += offset.y;
    PlaceDecorations(*area, stops);
}

void InputField::EnsureDecorations(RectTransform& area) {
    if (!selectionGraphic) {
        selectionGraphic = MakeDecoration("Selection", area, selectionColor);
        // Behind the text.
        selectionGraphic->GetTransform()->SetSiblingIndex(textComponent->GetTransform()->GetSiblingIndex());
    }
    if (!compositionUnderline)
        compositionUnderline = MakeDecoration("CompositionUnderline", area, caretColor);
    if (!caretGraphic) caretGraphic = MakeDecoration("Caret", area, caretColor);
}

void InputField::ScrollToCaret(const Text::CaretStops& stops, int caret) {
    const Rect view = textComponent->GetRectTransform()->GetRect();
    const float caretX = stops.x[std::clamp<size_t>(caret, 0, stops.x.size() - 1)];
    // The stops are in the label's space, which the scroll has moved by _scroll: the view in that
    // space starts at view.XMin() + _scroll.
    float scroll = _scroll;
    scroll = std::min(scroll, caretX - view.XMin());
    scroll = std::max(scroll, caretX + caretWidth - view.XMax());
    // No empty room after the text's end, and none before its start.
    scroll = std::min(scroll, std::max(0.0f, stops.x.back() + caretWidth - view.XMax()));
    scroll = std::max(scroll, std::min(0.0f, stops.x.front() - view.XMin()));
    if (scroll == _scroll) return;
    RectTransform* rect = textComponent->GetRectTransform();
    rect->SetAnchoredPosition(rect->AnchoredPosition() + Vector2(_scroll - scroll, 0));
    _scroll = scroll;
}

void InputField::PlaceDecorations(RectTransform& area, const Text::CaretStops& stops) {
    const Rect parentRect = area.GetRect();
    const int count = static_cast<int>(stops.x.size());
    auto stop = [&](int index) { return stops.x[std::clamp(index, 0, count - 1)]; };
    const int composed = static_cast<int>(text::Utf8Length(_composition));
    const int caret = _caret + composed;

    const int start = std::min(_caret, _anchor);
    const int end = std::max(_caret, _anchor);
    // Indices after the caret stand after the composition.
    auto shownIndex = [&](int index) { return index >= _caret ? index + composed : index; };
    PlaceIn(selectionGraphic.Get(), parentRect, stop(shownIndex(start)), stops.bottom, stop(shownIndex(end)),
            stops.top);
    ShowGraphic(selectionGraphic.Get(), HasSelection());

    PlaceIn(compositionUnderline.Get(), parentRect, stop(_caret), stops.bottom, stop(caret),
            stops.bottom + UNDERLINE_THICKNESS);
    ShowGraphic(compositionUnderline.Get(), composed > 0);

    // The caret starts at its boundary, so it stays inside at either end of the view.
    const float x = stop(caret);
    PlaceIn(caretGraphic.Get(), parentRect, x, stops.bottom, x + caretWidth, stops.top);
}

void InputField::HideDecorations() {
    ShowGraphic(selectionGraphic.Get(), false);
    ShowGraphic(compositionUnderline.Get(), false);
    ShowGraphic(caretGraphic.Get(), false);
}

void InputField::UpdateCaretBlink() {
    bool shown = _focused && !HasSelection() && !readOnly;
    if (shown && caretBlinkRate > 0) {
        const double period = 1.0 / caretBlinkRate;
        shown = std::fmod(Time::unscaledTime - _blinkStart, period) < period / 2;
    }
    ShowGraphic(caretGraphic.Get(), shown);
}

int InputField::IndexAt(Vector2 screenPoint) const {
    const Text* label = textComponent.Get();
    if (!label) return _caret;
    const Text::CaretStops stops = label->FirstLineCaretStops();
    const float x = label->GetTransform()->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0)).x;
    auto nearest = std::min_element(stops.x.begin(), stops.x.end(),
                                    [x](float a, float b) { return std::abs(a - x) < std::abs(b - x); });
    int index = static_cast<int>(nearest - stops.x.begin());
    // The composition is not part of the text.
    return std::min(index, static_cast<int>(text::Utf8Length(_text)));
}

}  // namespace eng
