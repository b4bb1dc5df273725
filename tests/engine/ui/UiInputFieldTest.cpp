// InputField: filtering by content type and character limit, editing keys, focus and end-edit,
// notification-free setting, clipboard shortcuts, and what the field draws: caret, selection,
// composition and the sideways scroll.
#include <string>
#include <vector>

#include "UiControlsFixture.h"
#include "engine/input/Clipboard.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SelectionHighlight.h"
#include "engine/ui/Text.h"

using namespace eng;
using Journal = std::vector<std::string>;

namespace {

// Drives an InputField through simulated taps, keys and raw fed text, then checks its text, focus,
// event order and drawn geometry. The fixture builds a field over an image, gives it a label and a
// placeholder, and logs its events as strings in the journal, so a test can compare a whole
// sequence at once. A field must have focus before typed text reaches it, which is why most tests
// tap it or activate it first. The drawing fixture further down derives from this one and fixes
// font size, alignment and blink rate, so that positions follow from plain arithmetic.
class UiControlsInputField : public UiControlsFixture {
protected:
    // A field with a label and a placeholder whose events are written to `journal`.
    InputField* MakeField(const char* name, Rect area) {
        auto* field = ui_test::MakeImage(name, root(), area)->GameObject()->AddComponent<InputField>();
        field->textComponent =
            ui_test::MakeRect("Text", field->GetTransform(), {0, 0, area.width, area.height})
                ->AddComponent<Text>();
        field->placeholder =
            ui_test::MakeRect("Placeholder", field->GetTransform(), {0, 0, area.width, area.height})
                ->AddComponent<Text>();
        // Both children cover the whole field, so they are taken out of hit testing and a tap
        // lands on the field's own image.
        field->textComponent->raycastTarget = false;
        field->placeholder->raycastTarget = false;
        // An entry is the event's kind, a space and the text, so an event with empty text keeps
        // its trailing space, as in "select ".
        field->onValueChanged.AddListener(
            [this](const std::string& t) { journal.push_back("changed " + t); });
        field->onEndEdit.AddListener([this](const std::string& t) { journal.push_back("end " + t); });
        field->onSelect.AddListener([this](const std::string& t) { journal.push_back("select " + t); });
        field->onDeselect.AddListener([this](const std::string& t) { journal.push_back("deselect " + t); });
        return field;
    }
    InputField* MakeField() { return MakeField("Field", {100, 100, 300, 40}); }
};

// One row of the filter table: `expected` is the stored text and `shown` is what the label
// displays. The two differ for a PIN, which shows one bullet per digit. A limit of 0 means no
// limit.
struct FilterCase {
    InputField::ContentType type;
    int limit;
    std::string typed;
    std::string expected;
    std::string shown;
};

TEST_F(UiControlsInputField, TypedTextIsFilteredByContentTypeAndCutAtTheLimit) {
    using Type = InputField::ContentType;
    // Refused characters do not use up the limit: "9x8y7z6w5" with limit 4 keeps 9, 8, 7 and 6,
    // then drops the 5. An accepted minus does count, so "-12345" with limit 3 keeps two digits. A
    // decimal takes one point, so the second point, the comma and the "e" fall out of "-1.2.3,4e".
    // The limit counts characters and not bytes: "héllo" fits in 5 although it takes 6 bytes in
    // UTF-8.
    const FilterCase cases[] = {
        {Type::IntegerNumber, 0, "12ab3", "123", "123"},
        {Type::IntegerNumber, 0, "-1-2", "-12", "-12"},
        {Type::IntegerNumber, 3, "-12345", "-12", "-12"},
        {Type::IntegerNumber, 4, "9x8y7z6w5", "9876", "9876"},
        {Type::DecimalNumber, 0, "-1.2.3,4e", "-1.234", "-1.234"},
        {Type::Pin, 0, "12a-34", "1234", "••••"},
        {Type::Standard, 5, "héllo wörld", "héllo", "héllo"},
    };
    for (const FilterCase& c : cases) {
        InputField* field = MakeField();
        field->SetContentType(c.type);
        field->characterLimit = c.limit;
        input.TapObject(field->GameObject());
        ASSERT_TRUE(field->IsFocused());
        input.Type(c.typed);
        EXPECT_EQ(field->GetText(), c.expected) << c.typed;
        EXPECT_EQ(field->textComponent->GetText(), c.shown) << c.typed;
        // The next round builds its field in the same place, so this one has to be gone at once
        // and not at some later point in a frame.
        DestroyImmediate(field->GameObject());
    }
}

TEST_F(UiControlsInputField, FilteredTextReplacesTheSelectionAndKeepsTheMinusFirst) {
    InputField* field = MakeField();
    field->SetContentType(InputField::ContentType::IntegerNumber);
    // The text is set before the tap because gaining focus selects what is already there: anchor
    // 0, caret 3. That makes the typed "7" replace "-42" and not extend it.
    field->SetText("-42");
    input.TapObject(field->GameObject());
    EXPECT_EQ(field->SelectionAnchorPosition(), 0) << "focus selects all";
    EXPECT_EQ(field->CaretPosition(), 3);
    input.Type("7");
    EXPECT_EQ(field->GetText(), "7");
    input.PressKey(KeyCode::Home);
    // The first minus is accepted at position 0 and moves the caret behind it. The second is
    // refused, since the number already has its sign.
    input.Type("-");
    input.Type("-");
    EXPECT_EQ(field->GetText(), "-7");
    input.PressKey(KeyCode::End);
    // A minus at the end is refused as well, because a sign may stand only in front.
    input.Type("-");
    EXPECT_EQ(field->GetText(), "-7");
}

TEST_F(UiControlsInputField, EditingKeysMoveTheCaretWithoutMovingTheSelectionAway) {
    InputField* field = MakeField();
    InputField* neighbour = MakeField("Neighbour", {500, 100, 200, 40});
    input.TapObject(field->GameObject());
    input.Type("abcd");
    // Backspace removes the character before the caret, giving "abc" with the caret at 3. Two
    // steps left put it at 1, where Delete removes the "b" after it.
    input.PressKey(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "abc");
    input.PressKey(KeyCode::LeftArrow);
    input.PressKey(KeyCode::LeftArrow);
    input.PressKey(KeyCode::Delete);
    EXPECT_EQ(field->GetText(), "ac");
    input.PressKey(KeyCode::Home);
    input.Type("x");
    input.PressKey(KeyCode::End);
    // The "é" takes two bytes in UTF-8, so a caret counted in bytes would stand at 5 here and not
    // at 4.
    input.Type("é");
    EXPECT_EQ(field->GetText(), "xacé");
    EXPECT_EQ(field->CaretPosition(), 4) << "counted in code points";
    EXPECT_TRUE(field->IsFocused());
    EXPECT_FALSE(neighbour->IsFocused()) << "the arrows edit, they do not navigate";
}

TEST_F(UiControlsInputField, TextTypedInTheFrameOfReturnIsPartOfTheEndedText) {
    InputField* field = MakeField();
    input.TapObject(field->GameObject());
    Input::FeedText("4");
    engine.RunFrames(1);
    // Text and key are fed directly so that both arrive in the same frame. The field has to take
    // in the "5" before Return ends the editing, or the ended text would be "4".
    Input::FeedText("5");
    Input::FeedKey(KeyCode::Return, true);
    engine.RunFrames(1);
    Input::FeedKey(KeyCode::Return, false);
    engine.RunFrames(1);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "45");
    EXPECT_EQ(journal.back(), "end 45");
}

TEST_F(UiControlsInputField, ReadOnlyFieldFocusesButKeepsItsText) {
    InputField* field = MakeField();
    field->SetText("fixed");
    field->readOnly = true;
    input.TapObject(field->GameObject());
    input.Type("x");
    // Focusing selected the whole text, so an edit that slipped through here would erase all of
    // "fixed", not just one character.
    input.PressKey(KeyCode::Backspace);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "fixed");
}

TEST_F(UiControlsInputField, EditingEndsOnceOnReturnAndOnceWhenTappingElsewhere) {
    InputField* field = MakeField();
    ui_test::MakeImage("Elsewhere", root(), {500, 400, 100, 100});

    input.TapObject(field->GameObject());
    input.Type("42");
    // Return ends editing but leaves the object selected. The "9" typed next therefore changes
    // nothing, and the later tap elsewhere adds a deselect without a second end.
    input.PressKey(KeyCode::Return);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), field->GameObject()) << "still selected";
    input.Type("9");
    input.Tap({550, 450});
    // Both digits arrive in one call and raise a single change carrying the finished text, not one
    // change per character.
    EXPECT_EQ(journal, (Journal{"select ", "changed 42", "end 42", "deselect 42"}));

    journal.clear();
    input.TapObject(field->GameObject());
    input.Type("7");
    input.Tap({550, 450});
    EXPECT_FALSE(field->IsFocused());
    // The new focus selects "42", so "7" replaces it. When a tap takes the focus away, the end
    // event comes before the deselect event.
    EXPECT_EQ(journal, (Journal{"select 42", "changed 7", "end 7", "deselect 7"}));
}

TEST_F(UiControlsInputField, SetTextWithoutNotifyRaisesNothingButFiltersAndShows) {
    InputField* field = MakeField();
    field->SetContentType(InputField::ContentType::Pin);
    field->characterLimit = 4;
    EXPECT_TRUE(field->placeholder->Enabled());

    // The letters are dropped first, leaving 12345, and the limit then cuts that to 1234. The
    // label and the placeholder follow although no listener is told.
    field->SetTextWithoutNotify("12ab345");
    EXPECT_EQ(field->GetText(), "1234");
    EXPECT_EQ(field->textComponent->GetText(), "••••");
    EXPECT_FALSE(field->placeholder->Enabled());
    EXPECT_TRUE(journal.empty());

    // The first call empties "1234" and raises one change; the second finds the text already empty
    // and stays silent.
    field->SetText("");
    field->SetText("");
    EXPECT_TRUE(field->placeholder->Enabled());
    EXPECT_EQ(journal, (Journal{"changed "})) << "a text set to itself raises nothing";
}

TEST_F(UiControlsInputField, ActivateSelectsAndDeactivateEndsEditing) {
    InputField* field = MakeField();
    field->ActivateInputField();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), field->GameObject());
    field->DeactivateInputField();
    // The second call finds editing already over and must not raise another end event. No deselect
    // is logged either, since ending the editing leaves the object selected.
    field->DeactivateInputField();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(journal, (Journal{"select ", "end "}));
}

// What the field draws, with the fixed test font at size 10: 6 units a character, 12 a line.
class UiInputFieldDrawing : public UiControlsInputField {
protected:
    // A field 300 x 40 at (100, 100): 50 characters fit.
    InputField* MakeDrawnField(InputField::ContentType type = InputField::ContentType::Standard) {
        InputField* field = MakeField();
        field->SetContentType(type);
        field->textComponent->SetFontSize(10);
        // Left alignment makes the first character start at the field's left edge, so an
        // unscrolled caret at index n stands at Left(field) + 6 * n.
        field->textComponent->SetAlignment(TextAnchor::MiddleLeft);
        // One blink a second: the caret shows for the first half second and is hidden for the next
        // half.
        field->caretBlinkRate = 1;
        return field;
    }
    static Rect WorldRectOf(const Ref<Graphic>& graphic) { return graphic->GetRectTransform()->WorldRect(); }
    // The cast is unchecked and relies on the field's transform being a RectTransform, which holds
    // for the fields built here.
    static float Left(const InputField* field) {
        return static_cast<RectTransform*>(field->GetTransform())->WorldRect().XMin();
    }
};

TEST_F(UiInputFieldDrawing, CaretAndSelectionStandOverTheCharactersTheyMark) {
    InputField* field = MakeDrawnField();
    EXPECT_TRUE(field->placeholder->Enabled());
    input.TapObject(field->GameObject());
    input.Type("abcdef");
    EXPECT_FALSE(field->placeholder->Enabled());
    // Stops the test here if there is no caret graphic, since the lines below dereference it.
    ASSERT_TRUE(field->caretGraphic);
    EXPECT_TRUE(field->IsCaretVisible());
    EXPECT_NEAR(WorldRectOf(field->caretGraphic).XMin(), Left(field) + 36, 0.01f) << "after the sixth";

    // The anchor stays at 6 while the caret moves to 4. The highlight therefore starts at 4 * 6 =
    // 24 and is 2 * 6 = 12 wide.
    input.PressKeyWith(KeyCode::LeftShift, KeyCode::LeftArrow);
    input.PressKeyWith(KeyCode::LeftShift, KeyCode::LeftArrow);
    EXPECT_EQ(field->SelectedText(), "ef");
    EXPECT_TRUE(field->selectionGraphic->Enabled());
    EXPECT_FALSE(field->IsCaretVisible()) << "a selection hides the caret";
    Rect selection = WorldRectOf(field->selectionGraphic);
    EXPECT_NEAR(selection.XMin(), Left(field) + 24, 0.01f);
    EXPECT_NEAR(selection.width, 12, 0.01f);
    // Siblings are drawn in index order, so the lower index puts the highlight under the glyphs.
    EXPECT_LT(field->selectionGraphic->GetTransform()->GetSiblingIndex(),
              field->textComponent->GetTransform()->GetSiblingIndex())
        << "drawn behind the text";

    // Without Shift the key drops the selection, which brings the caret back at index 0. Shift+End
    // then selects from there.
    input.PressKey(KeyCode::Home);
    EXPECT_FALSE(field->selectionGraphic->Enabled());
    EXPECT_NEAR(WorldRectOf(field->caretGraphic).XMin(), Left(field), 0.01f);
    input.PressKeyWith(KeyCode::LeftShift, KeyCode::End);
    EXPECT_EQ(field->SelectedText(), "abcdef");

    input.Tap({550, 450});
    EXPECT_FALSE(field->selectionGraphic->Enabled());
    EXPECT_FALSE(field->IsCaretVisible()) << "nothing of the editing stays once focus left";
}

TEST_F(UiInputFieldDrawing, TheCaretBlinksAndShowsAgainAtEachEdit) {
    InputField* field = MakeDrawnField();
    input.TapObject(field->GameObject());
    EXPECT_TRUE(field->IsCaretVisible());
    // 0.6 s is past the half second in which the caret shows. Typing restarts the cycle, so the
    // same step hides it again, and 0.5 s more reaches 1.1 s, inside the next visible half.
    engine.Advance(0.6);
    EXPECT_FALSE(field->IsCaretVisible());
    input.Type("a");
    EXPECT_TRUE(field->IsCaretVisible());
    engine.Advance(0.6);
    EXPECT_FALSE(field->IsCaretVisible());
    engine.Advance(0.5);
    EXPECT_TRUE(field->IsCaretVisible());
}

TEST_F(UiInputFieldDrawing, TextWiderThanTheFieldScrollsToKeepTheCaretInside) {
    InputField* field = MakeDrawnField();
    input.TapObject(field->GameObject());
    const std::string longText(80, 'w');  // 480 units in a 300-unit field
    input.Type(longText);
    const Rect inside = static_cast<RectTransform*>(field->GetTransform())->WorldRect();
    // Reads the caret's rectangle afresh at each call, while `inside` is taken once because the
    // field itself does not move. The small tolerance absorbs float rounding.
    auto caretInside = [&] {
        Rect caret = WorldRectOf(field->caretGraphic);
        return caret.XMin() >= inside.XMin() - 0.01f && caret.XMax() <= inside.XMax() + 0.01f;
    };
    EXPECT_TRUE(caretInside());
    EXPECT_NEAR(WorldRectOf(field->caretGraphic).XMax(), inside.XMax(), 0.01f) << "the end shows";
    // The text overhangs by 480 - 300 = 180 units; the bound of 170 leaves some room for how the
    // caret's own width is handled.
    EXPECT_GT(field->ScrollOffset(), 170);

    input.PressKey(KeyCode::Home);
    EXPECT_TRUE(caretInside());
    EXPECT_FLOAT_EQ(field->ScrollOffset(), 0);
    // Sixty steps put the caret at 60 * 6 = 360, which is 60 units past the right edge. Fitting
    // the caret's width inside as well takes a little more scroll than that.
    for (int i = 0; i < 60; ++i) input.PressKey(KeyCode::RightArrow);
    EXPECT_TRUE(caretInside());
    EXPECT_GT(field->ScrollOffset(), 60);

    // Erasing back to a short text brings the text back to the field's start.
    field->SetText("abc");
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(field->ScrollOffset(), 0);
    EXPECT_TRUE(caretInside());
}

TEST_F(UiInputFieldDrawing, ClipboardShortcutsCopyCutPasteAndSelectAll) {
    InputField* field = MakeDrawnField();
    input.TapObject(field->GameObject());
    input.Type("abcdef");
    input.PressKeyWith(KeyCode::LeftShift, KeyCode::LeftArrow);
    input.PressKeyWith(KeyCode::LeftShift, KeyCode::LeftArrow);
    input.PressKeyWith(KeyCode::LeftControl, KeyCode::C);
    EXPECT_EQ(Clipboard::GetText(), "ef");
    EXPECT_EQ(field->GetText(), "abcdef") << "copying leaves the text";
    // Home drops the selection first; otherwise the paste would replace "ef" with itself and the
    // text would not change.
    input.PressKey(KeyCode::Home);
    input.PressKeyWith(KeyCode::LeftControl, KeyCode::V);
    EXPECT_EQ(field->GetText(), "efabcdef");
    EXPECT_EQ(field->CaretPosition(), 2);

    input.PressKeyWith(KeyCode::LeftControl, KeyCode::A);
    EXPECT_EQ(field->SelectedText(), "efabcdef");
    input.PressKeyWith(KeyCode::LeftControl, KeyCode::X);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(Clipboard::GetText(), "efabcdef");

    // Pasted text goes through the field's filter; a PIN is never copied out.
    Clipboard::SetText("12\n34ab5");
    InputField* pin = MakeField("Pin", {100, 300, 300, 40});
    pin->SetContentType(InputField::ContentType::Pin);
    pin->characterLimit = 4;
    input.TapObject(pin->GameObject());
    // The newline and the letters are filtered out, leaving 12345, and the limit cuts it to 1234.
    input.PressKeyWith(KeyCode::LeftControl, KeyCode::V);
    EXPECT_EQ(pin->GetText(), "1234");
    EXPECT_EQ(pin->textComponent->GetText(), "••••");
    input.PressKeyWith(KeyCode::LeftControl, KeyCode::A);
    input.PressKeyWith(KeyCode::LeftControl, KeyCode::C);
    input.PressKeyWith(KeyCode::LeftControl, KeyCode::X);
    // The clipboard's text differs from the PIN, so a copy or cut that got through would show
    // here. The PIN itself must also survive the cut.
    EXPECT_EQ(Clipboard::GetText(), "12\n34ab5");
    EXPECT_EQ(pin->GetText(), "1234");
}

TEST_F(UiInputFieldDrawing, CompositionShowsUnderlinedAtTheCaretUntilCommitted) {
    InputField* field = MakeDrawnField();
    input.TapObject(field->GameObject());
    input.Type("ab");
    input.PressKey(KeyCode::LeftArrow);
    // The caret stands at 1, so the label shows "a" + "ka" + "b" while the stored text stays "ab".
    // The underline starts at 1 * 6 and spans two characters, 12 units.
    Input::FeedComposition("ka");
    engine.RunFrames(1);
    EXPECT_EQ(field->GetText(), "ab") << "not typed yet";
    EXPECT_EQ(field->textComponent->GetText(), "akab");
    EXPECT_TRUE(field->compositionUnderline->Enabled());
    Rect underline = WorldRectOf(field->compositionUnderline);
    EXPECT_NEAR(underline.XMin(), Left(field) + 6, 0.01f);
    EXPECT_NEAR(underline.width, 12, 0.01f);

    // A commit clears the composition and delivers the final text in one frame, so the label never
    // shows both together.
    Input::FeedComposition("");
    Input::FeedText("か");
    engine.RunFrames(1);
    EXPECT_EQ(field->GetText(), "aかb");
    EXPECT_EQ(field->textComponent->GetText(), "aかb");
    EXPECT_FALSE(field->compositionUnderline->Enabled());
}

TEST_F(UiInputFieldDrawing, APressOnTheFocusedFieldPutsTheCaretUnderThePointer) {
    InputField* field = MakeDrawnField();
    input.TapObject(field->GameObject());
    input.Type("abcdef");
    // The field has focus already, so the press places the caret and does not select everything.
    // 13 units is nearest to the boundary at 12, index 2.
    input.Tap({Left(field) + 13, 120});
    EXPECT_EQ(field->CaretPosition(), 2);
    EXPECT_FALSE(field->HasSelection());
}

TEST_F(UiInputFieldDrawing, InMixedTextTheCaretGoesWhereAPressLandsAndTheSelectionSplits) {
    // "abc " then a Hebrew word shown right to left: a b c _ at 0..24, ג ב א at 24..42.
    InputField* field = MakeDrawnField();
    input.TapObject(field->GameObject());
    input.Type("abc אבג");
    // `caret` is an index in typing order, `caretX` a place on screen. In the Hebrew word they run
    // opposite ways: א is index 4 at 36..42, and ג is index 6 at 24..30.
    const struct {
        float x;
        int caret;
        float caretX;
    } presses[] = {
        {40, 4, 42},  // the right half of א, the first Hebrew letter: before it, at its right edge
        {37, 5, 36},  // its left half: after it
        {25, 7, 24},  // the left half of the last letter: the end, which stands after the space
        {4, 1, 6},
    };
    for (const auto& press : presses) {
        input.Tap({Left(field) + press.x, 120});
        EXPECT_EQ(field->CaretPosition(), press.caret) << "press at " << press.x;
        EXPECT_NEAR(WorldRectOf(field->caretGraphic).XMin(), Left(field) + press.caretX, 0.01f) << press.x;
    }
    // From after "c" over the space and א: two pieces, the space and the Hebrew word's right end.
    input.Tap({Left(field) + 16, 120});
    // The press at 16 is in the right half of "c", so the caret starts at index 3. Two steps in
    // typing order select indices 3 and 4, which stand apart on screen at 18..24 and 36..42.
    input.PressKeyWith(KeyCode::LeftShift, KeyCode::RightArrow);
    input.PressKeyWith(KeyCode::LeftShift, KeyCode::RightArrow);
    ASSERT_EQ(field->SelectedText(), " א");
    auto* highlight = dynamic_cast<SelectionHighlight*>(field->selectionGraphic.Get());
    ASSERT_NE(highlight, nullptr);
    const Rect covered = WorldRectOf(field->selectionGraphic);
    EXPECT_NEAR(covered.XMin(), Left(field) + 18, 0.01f);
    EXPECT_NEAR(covered.XMax(), Left(field) + 42, 0.01f);
    using Spans = std::vector<std::pair<float, float>>;
    // Spans are measured from the highlight's own left edge at 18, so 36..42 becomes 18..24. The
    // gap between them is the unselected ב and ג.
    EXPECT_EQ(highlight->Spans(), (Spans{{0, 6}, {18, 24}}));
    // Runs a frame so that the mesh is built from the new spans: two quads of four vertices make
    // 8.
    engine.RunFrames(1);
    EXPECT_EQ(highlight->GetMesh().VertexCount(), 8) << "one quad per piece";
}

}  // namespace
