// InputField: a selectable single-line text entry. Selecting it (a press, or Select) focuses it;
// while focused it takes the typed text and Backspace, Delete, the arrows (Shift extends the
// selection), Home, End, Return, and Ctrl+A / Ctrl+C / Ctrl+X / Ctrl+V with the clipboard; a press
// on a focused field puts the caret under the pointer. Typed and set text is filtered by the
// content type and cut at the character limit (in code points). Focus ends on deselection or
// Return, raising onEndEdit.
// Drawing: the text shows in textComponent (the mask character for a PIN or a password) on one line,
// scrolled sideways so that the caret stays inside the text's parent; the placeholder only while
// there is nothing to show; while focused a blinking caret, the selection behind the text and the
// input method's uncommitted text underlined at the caret. In text of both directions the caret
// stands at the leading edge of the character after it (see CaretMap) and a selection over a change
// of direction is drawn in pieces (a SelectionHighlight; another graphic covers them all). The caret,
// selection and underline graphics are made in the text's parent when the scene gives none.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace eng {

class RectTransform;

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Pin, Password };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    // Made when missing (children of the text's parent); the scene may provide its own.
    Ref<Graphic> caretGraphic;
    Ref<Graphic> selectionGraphic;
    Ref<Graphic> compositionUnderline;
    // Maximum number of code points; 0 for no limit.
    int characterLimit = 0;
    bool readOnly = false;
    // Focusing selects the whole text; otherwise the caret goes to the end.
    bool selectAllOnFocus = true;
    // Shown instead of each character of a PIN or a password.
    char32_t asteriskChar = U'•';
    Color caretColor{0.2f, 0.2f, 0.25f, 1};
    Color selectionColor{0.65f, 0.8f, 1.0f, 0.75f};
    float caretWidth = 3;
    // Blinks per second; 0 keeps the caret on.
    float caretBlinkRate = 0.85f;

    SceneEvent<const std::string&> onValueChanged;
    SceneEvent<const std::string&> onEndEdit;
    SceneEvent<const std::string&> onSelect;
    SceneEvent<const std::string&> onDeselect;

    const std::string& GetText() const { return _text; }
    void SetText(const std::string& value) { SetText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
    ContentType GetContentType() const { return _contentType; }
    // Re-filters the current text for the new type.
    void SetContentType(ContentType value);

    bool IsFocused() const { return _focused; }
    // Caret and selection as code-point indices; the selection runs between anchor and caret.
    int CaretPosition() const { return _caret; }
    void SetCaretPosition(int value);
    int SelectionAnchorPosition() const { return _anchor; }
    void SelectAll();
    bool HasSelection() const { return _caret != _anchor; }
    // The selected GetText (empty without a selection).
    std::string SelectedText() const;

    // Selects the field (if it is not yet) and starts editing.
    void ActivateInputField();
    // Stops editing, raising onEndEdit; the field stays selected.
    void DeactivateInputField();

    // The text as drawn: masked for a PIN or a password, with the uncommitted composition at the caret.
    std::string DisplayedText() const;
    // How far the text is scrolled to the left to keep the caret in view, in the text's units.
    float ScrollOffset() const { return _scroll; }
    bool IsCaretVisible() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

private:
    void SetText(const std::string& value, bool notify);
    // Puts `insertion` in place of the selection; the caret ends after it.
    void Insert(std::u32string_view insertion);
    // Inserts at `position` each code point the content type accepts there, while the character
    // limit allows; returns the position after the last one inserted.
    int InsertFiltered(std::u32string& codePoints, int position, std::u32string_view insertion) const;
    bool Accepts(const std::u32string& text, int position, char32_t c) const;
    bool IsMasked() const;
    void ProcessKeys();
    // Ctrl+A, C, X, V; true when one of them was handled.
    bool ProcessShortcuts();
    void MoveCaret(int position, bool extendSelection);
    // Removes the selection, or the code point before (backwards) or after the caret.
    void Erase(bool backwards);
    void ReplaceText(std::u32string codePoints, int caret, bool notify);
    // The next LateUpdate lays the text, caret and selection out again; the caret shows at once.
    void MarkDisplayChanged();

    // Drawing (InputFieldDisplay.cpp).
    // The label's text and the placeholder, at once.
    void ShowText();
    // The scroll, the caret, the selection and the underline, once the rectangles are known.
    void RefreshDisplay();
    void EnsureDecorations(RectTransform& area);
    void ScrollToCaret(const CaretMap& carets, int caret);
    void PlaceDecorations(RectTransform& area, const CaretMap& carets);
    // The selection over `spans` (the text area's x, left to right).
    void PlaceSelection(const Rect& parentRect, const std::vector<std::pair<float, float>>& spans,
                        float bottom, float top);
    void HideDecorations();
    void UpdateCaretBlink();
    // The displayed-text index nearest to a screen point.
    int IndexAt(Vector2 screenPoint) const;

    std::string _text;
    ContentType _contentType = ContentType::Standard;
    bool _focused = false;
    int _caret = 0;
    int _anchor = 0;
    std::string _composition;
    bool _displayChanged = true;
    Rect _laidOutRect;
    float _scroll = 0;
    double _blinkStart = 0;
};

}  // namespace eng
