// InputField: a selectable single-line text entry. Selecting it (a press, or Select) focuses it;
// while focused it takes the typed text and Backspace, Delete, the arrows (Shift extends the
// selection), Home, End and Return. Typed and set text is filtered by the content type and cut at
// the character limit (in code points). The text shows in textComponent (masked for a PIN), the
// placeholder only while the text is empty. Focus ends on deselection or Return, raising onEndEdit.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Pin };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    // Maximum number of code points; 0 for no limit.
    int characterLimit = 0;
    bool readOnly = false;
    // Focusing selects the whole text; otherwise the caret goes to the end.
    bool selectAllOnFocus = true;
    // Shown instead of each character of a PIN.
    char32_t asteriskChar = U'*';

    SceneEvent<const std::string&> onValueChanged;
    SceneEvent<const std::string&> onEndEdit;
    SceneEvent<const std::string&> onSelect;
    SceneEvent<const std::string&> onDeselect;

    const std::string& text() const { return _text; }
    void set_text(const std::string& value) { SetText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
    ContentType contentType() const { return _contentType; }
    // Re-filters the current text for the new type.
    void set_contentType(ContentType value);

    bool isFocused() const { return _focused; }
    // Caret and selection as code-point indices; the selection runs between anchor and caret.
    int caretPosition() const { return _caret; }
    void set_caretPosition(int value);
    int selectionAnchorPosition() const { return _anchor; }
    void SelectAll();
    bool HasSelection() const { return _caret != _anchor; }

    // Selects the field (if it is not yet) and starts editing.
    void ActivateInputField();
    // Stops editing, raising onEndEdit; the field stays selected.
    void DeactivateInputField();

    void OnEnable() override;
    void OnDisable() override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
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
    void ProcessKeys();
    void MoveCaret(int position, bool extendSelection);
    // Removes the selection, or the code point before (backwards) or after the caret.
    void Erase(bool backwards);
    void ReplaceText(std::u32string codePoints, int caret, bool notify);
    void UpdateDisplay();

    std::string _text;
    ContentType _contentType = ContentType::Standard;
    bool _focused = false;
    int _caret = 0;
    int _anchor = 0;
};

}  // namespace eng
