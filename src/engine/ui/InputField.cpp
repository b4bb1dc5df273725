// InputField: focus, key, clipboard and typed-text editing, and content filtering.
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Clipboard.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsDecimalSeparator(char32_t c) { return c == U'.' || c == U','; }
// Tab, line feed and carriage return all lie below 0x20, so text filtered with this stays on one
// line.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// A leading minus: only at the start, and only once.
bool AcceptsMinus(const std::u32string& text, int position) {
    // The text passed in is the one built so far, with any selection already cut out. At position
    // 0, "5" takes a minus and "-5" refuses a second one.
    return position == 0 && (text.empty() || text.front() != U'-');
}

bool ShiftHeld() { return Input::GetKey(KeyCode::LeftShift); }
bool ControlHeld() { return Input::GetKey(KeyCode::LeftControl); }

}  // namespace

void InputField::SetContentType(ContentType value) {
    _contentType = value;
    // Passing _text itself is fine, because the filtered copy is complete before _text is
    // replaced. For IntegerNumber, "12a-3" becomes "123": the letter is refused, and so is the
    // minus at position 2.
    SetText(_text, true);
}

void InputField::SetCaretPosition(int value) {
    int length = static_cast<int>(text::Utf8Length(_text));
    // Setting both ends together drops the selection. The length itself is a valid position, after
    // the last character.
    _caret = _anchor = std::clamp(value, 0, length);
    MarkDisplayChanged();
}

void InputField::SelectAll() {
    _anchor = 0;
    _caret = static_cast<int>(text::Utf8Length(_text));
    MarkDisplayChanged();
}

std::string InputField::SelectedText() const {
    std::u32string codePoints = text::ToCodePoints(_text);
    // The caret may stand on either side of the anchor. In "hello", anchor 4 and caret 1 give
    // "ell".
    int start = std::min(_caret, _anchor);
    return text::FromCodePoints(codePoints.substr(start, std::max(_caret, _anchor) - start));
}

void InputField::MarkDisplayChanged() {
    _displayChanged = true;
    // The caret is on for the first half of each blink period counted from here, so it stays
    // visible while the user types or moves it.
    _blinkStart = Time::unscaledTime;
}

void InputField::ActivateInputField() {
    // Returning when already focused keeps a click during editing from selecting the whole text
    // again.
    if (_focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    EventSystem* system = EventSystem::Current();
    if (system && system->CurrentSelectedGameObject() != GameObject()) {
        // Selecting comes back here through OnSelect.
        Select();
        return;
    }
    _focused = true;
    _composition.clear();
    if (selectAllOnFocus)
        SelectAll();
    else
        SetCaretPosition(static_cast<int>(text::Utf8Length(_text)));
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event is raised, so a handler that calls this again stops at the guard
    // and onEndEdit comes once per focus.
    _focused = false;
    _anchor = _caret;
    _composition.clear();
    // Must follow the clearing of the composition, or the uncommitted text would stay in the
    // label.
    ShowText();
    MarkDisplayChanged();
    onEndEdit.Invoke(_text);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    ShowText();
    MarkDisplayChanged();
}

void InputField::LateUpdate() {
    // A field being edited follows its rectangle too (a layout may still resize it).
    const Text* label = textComponent.Get();
    if (_displayChanged || (_focused && label && label->GetRectTransform()->GetRect() != _laidOutRect))
        RefreshDisplay();
    UpdateCaretBlink();
}

void InputField::OnDisable() {
    // Disabling a field during editing still raises onEndEdit; otherwise this does nothing.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    onSelect.Invoke(_text);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    // Listeners get onEndEdit before onDeselect. After Return the field is no longer focused, so
    // only onDeselect follows.
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
    onDeselect.Invoke(_text);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    // A press on the field being edited moves the caret; the press that focuses it does not.
    const bool wasFocused = _focused;
    Selectable::OnPointerDown(eventData);
    // The base call can select the field and so focus it through OnSelect. Testing _focused alone
    // would let that first press collapse the fresh select-all to a single caret position.
    if (wasFocused && _focused && eventData.button == PointerButton::Left)
        MoveCaret(IndexAt(eventData.position), ShiftHeld());
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    // Restarts editing on a field that is still selected but was ended by Return.
    if (eventData.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!_focused) return;
    std::string composition = readOnly ? std::string() : Input::CompositionString();
    // Only a change is drawn. Marking the display every frame would restart the blink each time,
    // and the caret would never go off.
    if (composition != _composition) {
        _composition = std::move(composition);
        ShowText();
        MarkDisplayChanged();
    }
    // The frame's text before its keys: characters typed just before Return belong to the text
    // that Return ends.
    if (!readOnly && !ControlHeld()) {
        std::u32string typed = text::ToCodePoints(Input::InputString());
        // Insert removes the selection even when it accepts nothing. With "b" selected in "abc", a
        // Backspace arriving as a control character would delete "b" here, and then Erase would
        // delete "a" as well.
        std::erase_if(typed, IsControl);
        if (!typed.empty()) Insert(typed);
    }
    ProcessKeys();
    eventData.Use();
}

void InputField::OnMove(AxisEventData& eventData) {
    // While editing, the arrows move the caret instead of the selection.
    if (_focused)
        eventData.Use();
    else
        Selectable::OnMove(eventData);
}

void InputField::ProcessKeys() {
    int length = static_cast<int>(text::Utf8Length(_text));
    // The remaining keys of this frame are dropped, since editing is over.
    if (Input::GetKeyDown(KeyCode::Return)) return DeactivateInputField();
    // Without Shift, an arrow first collapses the selection to its own side: with 2 to 5 selected,
    // Left goes to 2 and Right to 5. MoveCaret clamps the step past either end.
    if (Input::GetKeyDown(KeyCode::LeftArrow))
        MoveCaret(HasSelection() && !ShiftHeld() ? std::min(_caret, _anchor) : _caret - 1, ShiftHeld());
    if (Input::GetKeyDown(KeyCode::RightArrow))
        MoveCaret(HasSelection() && !ShiftHeld() ? std::max(_caret, _anchor) : _caret + 1, ShiftHeld());
    if (Input::GetKeyDown(KeyCode::Home)) MoveCaret(0, ShiftHeld());
    if (Input::GetKeyDown(KeyCode::End)) MoveCaret(length, ShiftHeld());
    // A read-only field still moves its caret, selects and copies, but never reaches Erase.
    if (ProcessShortcuts() || readOnly) return;
    if (Input::GetKeyDown(KeyCode::Backspace)) Erase(true);
    if (Input::GetKeyDown(KeyCode::Delete)) Erase(false);
}

bool InputField::ProcessShortcuts() {
    if (!ControlHeld()) return false;
    if (Input::GetKeyDown(KeyCode::A)) {
        SelectAll();
        return true;
    }
    // A masked text never leaves the field.
    bool copies = HasSelection() && !IsMasked();
    if (Input::GetKeyDown(KeyCode::C)) {
        if (copies) Clipboard::SetText(SelectedText());
        return true;
    }
    if (Input::GetKeyDown(KeyCode::X)) {
        // Without this test a cut with nothing selected would act as Backspace, and a masked
        // selection would be deleted without being copied.
        if (copies && !readOnly) {
            Clipboard::SetText(SelectedText());
            Erase(true);
        }
        return true;
    }
    if (Input::GetKeyDown(KeyCode::V)) {
        // Pasted text passes the same filter as typed text, so two lines are joined into one.
        if (!readOnly) Insert(text::ToCodePoints(Clipboard::GetText()));
        return true;
    }
    return false;
}

void InputField::MoveCaret(int position, bool extendSelection) {
    int length = static_cast<int>(text::Utf8Length(_text));
    _caret = std::clamp(position, 0, length);
    if (!extendSelection) _anchor = _caret;
    MarkDisplayChanged();
}

void InputField::Erase(bool backwards) {
    std::u32string codePoints = text::ToCodePoints(_text);
    int start = std::min(_caret, _anchor);
    int end = std::max(_caret, _anchor);
    // A selection is removed whole in either direction. Without one the range grows by one code
    // point, and at the text's end or start it stays empty and nothing happens.
    if (start == end) {
        if (backwards && start > 0) --start;
        if (!backwards && end < static_cast<int>(codePoints.size())) ++end;
        if (start == end) return;
    }
    codePoints.erase(start, end - start);
    ReplaceText(std::move(codePoints), start, true);
}

void InputField::Insert(std::u32string_view insertion) {
    std::u32string codePoints = text::ToCodePoints(_text);
    int start = std::min(_caret, _anchor);
    // The selection goes first, so its room counts towards the character limit and a minus or
    // separator inside it can be typed anew.
    codePoints.erase(start, std::max(_caret, _anchor) - start);
    int caret = InsertFiltered(codePoints, start, insertion);
    ReplaceText(std::move(codePoints), caret, true);
}

int InputField::InsertFiltered(std::u32string& codePoints, int position,
                               std::u32string_view insertion) const {
    for (char32_t c : insertion) {
        // A full text ends the loop, while a refused character is only skipped. With a limit of 5,
        // adding "a3456" to "12" gives "12345" and returns 5.
        if (characterLimit > 0 && static_cast<int>(codePoints.size()) >= characterLimit) break;
        // Each character is checked against the text including those just inserted, so pasting
        // "1.2.3" as a decimal leaves "1.23".
        if (!Accepts(codePoints, position, c)) continue;
        codePoints.insert(codePoints.begin() + position, c);
        ++position;
    }
    return position;
}

bool InputField::Accepts(const std::u32string& text, int position, char32_t c) const {
    switch (_contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return !IsControl(c);
        case ContentType::Pin:
            return IsAsciiDigit(c);
        case ContentType::IntegerNumber:
            return IsAsciiDigit(c) || (c == U'-' && AcceptsMinus(text, position));
        case ContentType::DecimalNumber:
            // Point and comma share one place: "1,5" refuses a point as well.
            if (IsDecimalSeparator(c)) return std::none_of(text.begin(), text.end(), IsDecimalSeparator);
            return IsAsciiDigit(c) || (c == U'-' && AcceptsMinus(text, position));
    }
    return false;
}

bool InputField::IsMasked() const {
    return _contentType == ContentType::Pin || _contentType == ContentType::Password;
}

void InputField::ReplaceText(std::u32string codePoints, int caret, bool notify) {
    std::string changed = text::FromCodePoints(codePoints);
    _caret = _anchor = caret;
    MarkDisplayChanged();
    // The caret has moved by now, but an unchanged text raises no event. This also stops a handler
    // that sets the same text again from looping.
    if (changed == _text) return;
    _text = std::move(changed);
    ShowText();
    if (notify) onValueChanged.Invoke(_text);
}

void InputField::SetText(const std::string& value, bool notify) {
    std::u32string codePoints;
    int end = InsertFiltered(codePoints, 0, text::ToCodePoints(value));
    // The caret keeps its index unless the new text is shorter: from 8 it goes to 5 when five code
    // points remain.
    ReplaceText(std::move(codePoints), std::min(_caret, end), notify);
}

}  // namespace eng
