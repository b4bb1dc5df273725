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
#include "engine/ui/SelectionHighlight.h"

namespace eng {
namespace {

constexpr float UNDERLINE_THICKNESS = 2;

template <typename DecorationGraphic = Image>
Graphic* MakeDecoration(const char* name, RectTransform& area, Color color) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(name, &area);
    auto* image = object->AddComponent<DecorationGraphic>();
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
        ScrollToCaret(label->FirstLineCaretMap(), 0);
        HideDecorations();
        return;
    }
    CaretMap carets = label->FirstLineCaretMap();
    ScrollToCaret(carets, _caret + composed);
    // The map again, now in the text area's space (the label moved with the scroll).
    const Vector3 offset = area->InverseTransformPoint(label->GetTransform()->TransformPoint(Vector3::zero));
    carets.Offset(offset.x, offset.y);
    PlaceDecorations(*area, carets);
}

void InputField::EnsureDecorations(RectTransform& area) {
    if (!selectionGraphic) {
        selectionGraphic = MakeDecoration<SelectionHighlight>("Selection", area, selectionColor);
        // Behind the text.
        selectionGraphic->GetTransform()->SetSiblingIndex(textComponent->GetTransform()->GetSiblingIndex());
    }
    if (!compositionUnderline)
        compositionUnderline = MakeDecoration("CompositionUnderline", area, caretColor);
    if (!caretGraphic) caretGraphic = MakeDecoration("Caret", area, caretColor);
}

void InputField::ScrollToCaret(const CaretMap& carets, int caret) {
    const Rect view = textComponent->GetRectTransform()->GetRect();
    const float caretX = carets.XOf(caret);
    // The map is in the label's space, which the scroll has moved by _scroll: the view in that
    // space starts at view.XMin() + _scroll.
    float scroll = _scroll;
    scroll = std::min(scroll, caretX - view.XMin());
    scroll = std::max(scroll, caretX + caretWidth - view.XMax());
    // No empty room after the text's end, and none before its start.
    scroll = std::min(scroll, std::max(0.0f, carets.Right() + caretWidth - view.XMax()));
    scroll = std::max(scroll, std::min(0.0f, carets.Left() - view.XMin()));
    if (scroll == _scroll) return;
    RectTransform* rect = textComponent->GetRectTransform();
    rect->SetAnchoredPosition(rect->AnchoredPosition() + Vector2(_scroll - scroll, 0));
    _scroll = scroll;
}

void InputField::PlaceDecorations(RectTransform& area, const CaretMap& carets) {
    const Rect parentRect = area.GetRect();
    const int composed = static_cast<int>(text::Utf8Length(_composition));
    const int caret = _caret + composed;
    const float bottom = carets.Bottom(), top = carets.Top();

    // Indices after the caret stand after the composition.
    auto shownIndex = [&](int index) { return index >= _caret ? index + composed : index; };
    PlaceSelection(
        parentRect,
        carets.SelectionSpans(shownIndex(std::min(_caret, _anchor)), shownIndex(std::max(_caret, _anchor))),
        bottom, top);
    ShowGraphic(selectionGraphic.Get(), HasSelection());

    const auto underline = carets.SelectionSpans(_caret, caret);
    if (!underline.empty())
        PlaceIn(compositionUnderline.Get(), parentRect, underline.front().first, bottom,
                underline.back().second, bottom + UNDERLINE_THICKNESS);
    ShowGraphic(compositionUnderline.Get(), composed > 0);

    // The caret starts at its boundary, so it stays inside at either end of the view.
    const float x = carets.XOf(caret);
    PlaceIn(caretGraphic.Get(), parentRect, x, bottom, x + caretWidth, top);
}

void InputField::PlaceSelection(const Rect& parentRect, const std::vector<std::pair<float, float>>& spans,
                                float bottom, float top) {
    if (spans.empty()) return;
    // The graphic covers every span; one that can draw pieces shows only the spans.
    const float left = spans.front().first;
    PlaceIn(selectionGraphic.Get(), parentRect, left, bottom, spans.back().second, top);
    if (auto* highlight = dynamic_cast<SelectionHighlight*>(selectionGraphic.Get())) {
        std::vector<std::pair<float, float>> local;
        const float x0 = selectionGraphic->GetRectTransform()->GetRect().XMin();
        for (const auto& [a, b] : spans) local.emplace_back(a - left + x0, b - left + x0);
        highlight->SetSpans(spans.size() > 1 ? std::move(local) : std::vector<std::pair<float, float>>{});
    }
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
    const float x = label->GetTransform()->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0)).x;
    // The composition is not part of the text.
    return std::min(label->FirstLineCaretMap().PositionAt(x), static_cast<int>(text::Utf8Length(_text)));
}

}  // namespace eng
