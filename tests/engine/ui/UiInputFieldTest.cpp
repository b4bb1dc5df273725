// InputField: filtering by content type and character limit, editing keys, focus and end-edit,
// notification-free setting.
#include <string>
#include <vector>

#include "UiControlsFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace eng;
using Journal = std::vector<std::string>;

namespace {

class UiControlsInputField : public UiControlsFixture {
protected:
    // A field with a label and a placeholder whose events are written to `journal`.
    InputField* MakeField(const char* name, Rect area) {
        auto* field = ui_test::MakeImage(name, root(), area)->gameObject()->AddComponent<InputField>();
        field->textComponent = ui_test::MakeRect("Text", field->transform(), {0, 0, area.width, area.height})
                                   ->AddComponent<Text>();
        field->placeholder =
            ui_test::MakeRect("Placeholder", field->transform(), {0, 0, area.width, area.height})
                ->AddComponent<Text>();
        field->textComponent->raycastTarget = false;
        field->placeholder->raycastTarget = false;
        field->onValueChanged.AddListener(
            [this](const std::string& t) { journal.push_back("changed " + t); });
        field->onEndEdit.AddListener([this](const std::string& t) { journal.push_back("end " + t); });
        field->onSelect.AddListener([this](const std::string& t) { journal.push_back("select " + t); });
        field->onDeselect.AddListener([this](const std::string& t) { journal.push_back("deselect " + t); });
        return field;
    }
    InputField* MakeField() { return MakeField("Field", {100, 100, 300, 40}); }
};

struct FilterCase {
    InputField::ContentType type;
    int limit;
    std::string typed;
    std::string expected;
    std::string shown;
};

TEST_F(UiControlsInputField, TypedTextIsFilteredByContentTypeAndCutAtTheLimit) {
    using Type = InputField::ContentType;
    const FilterCase cases[] = {
        {Type::IntegerNumber, 0, "12ab3", "123", "123"},
        {Type::IntegerNumber, 0, "-1-2", "-12", "-12"},
        {Type::IntegerNumber, 3, "-12345", "-12", "-12"},
        {Type::IntegerNumber, 4, "9x8y7z6w5", "9876", "9876"},
        {Type::DecimalNumber, 0, "-1.2.3,4e", "-1.234", "-1.234"},
        {Type::Pin, 0, "12a-34", "1234", "****"},
        {Type::Standard, 5, "héllo wörld", "héllo", "héllo"},
    };
    for (const FilterCase& c : cases) {
        InputField* field = MakeField();
        field->set_contentType(c.type);
        field->characterLimit = c.limit;
        input.TapObject(field->gameObject());
        ASSERT_TRUE(field->isFocused());
        input.Type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
        EXPECT_EQ(field->textComponent->text(), c.shown) << c.typed;
        DestroyImmediate(field->gameObject());
    }
}

TEST_F(UiControlsInputField, FilteredTextReplacesTheSelectionAndKeepsTheMinusFirst) {
    InputField* field = MakeField();
    field->set_contentType(InputField::ContentType::IntegerNumber);
    field->set_text("-42");
    input.TapObject(field->gameObject());
    EXPECT_EQ(field->selectionAnchorPosition(), 0) << "focus selects all";
    EXPECT_EQ(field->caretPosition(), 3);
    input.Type("7");
    EXPECT_EQ(field->text(), "7");
    input.PressKey(KeyCode::Home);
    input.Type("-");
    input.Type("-");
    EXPECT_EQ(field->text(), "-7");
    input.PressKey(KeyCode::End);
    input.Type("-");
    EXPECT_EQ(field->text(), "-7");
}

TEST_F(UiControlsInputField, EditingKeysMoveTheCaretWithoutMovingTheSelectionAway) {
    InputField* field = MakeField();
    InputField* neighbour = MakeField("Neighbour", {500, 100, 200, 40});
    input.TapObject(field->gameObject());
    input.Type("abcd");
    input.PressKey(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "abc");
    input.PressKey(KeyCode::LeftArrow);
    input.PressKey(KeyCode::LeftArrow);
    input.PressKey(KeyCode::Delete);
    EXPECT_EQ(field->text(), "ac");
    input.PressKey(KeyCode::Home);
    input.Type("x");
    input.PressKey(KeyCode::End);
    input.Type("é");
    EXPECT_EQ(field->text(), "xacé");
    EXPECT_EQ(field->caretPosition(), 4) << "counted in code points";
    EXPECT_TRUE(field->isFocused());
    EXPECT_FALSE(neighbour->isFocused()) << "the arrows edit, they do not navigate";
}

TEST_F(UiControlsInputField, ReadOnlyFieldFocusesButKeepsItsText) {
    InputField* field = MakeField();
    field->set_text("fixed");
    field->readOnly = true;
    input.TapObject(field->gameObject());
    input.Type("x");
    input.PressKey(KeyCode::Backspace);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "fixed");
}

TEST_F(UiControlsInputField, EditingEndsOnceOnReturnAndOnceWhenTappingElsewhere) {
    InputField* field = MakeField();
    ui_test::MakeImage("Elsewhere", root(), {500, 400, 100, 100});

    input.TapObject(field->gameObject());
    input.Type("42");
    input.PressKey(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), field->gameObject()) << "still selected";
    input.Type("9");
    input.Tap({550, 450});
    EXPECT_EQ(journal, (Journal{"select ", "changed 42", "end 42", "deselect 42"}));

    journal.clear();
    input.TapObject(field->gameObject());
    input.Type("7");
    input.Tap({550, 450});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(journal, (Journal{"select 42", "changed 7", "end 7", "deselect 7"}));
}

TEST_F(UiControlsInputField, SetTextWithoutNotifyRaisesNothingButFiltersAndShows) {
    InputField* field = MakeField();
    field->set_contentType(InputField::ContentType::Pin);
    field->characterLimit = 4;
    EXPECT_TRUE(field->placeholder->enabled());

    field->SetTextWithoutNotify("12ab345");
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(field->textComponent->text(), "****");
    EXPECT_FALSE(field->placeholder->enabled());
    EXPECT_TRUE(journal.empty());

    field->set_text("");
    field->set_text("");
    EXPECT_TRUE(field->placeholder->enabled());
    EXPECT_EQ(journal, (Journal{"changed "})) << "a text set to itself raises nothing";
}

TEST_F(UiControlsInputField, ActivateSelectsAndDeactivateEndsEditing) {
    InputField* field = MakeField();
    field->ActivateInputField();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), field->gameObject());
    field->DeactivateInputField();
    field->DeactivateInputField();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(journal, (Journal{"select ", "end "}));
}

}  // namespace
