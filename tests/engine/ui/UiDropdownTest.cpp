// Dropdown: the list built from the template, a pick raising one change and closing, a tap
// outside closing unchanged, silent setting, clamping and clearing.
#include <string>
#include <vector>

#include "UiControlsFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace eng;
using Journal = std::vector<std::string>;
using testing_support::UiInput;

namespace {

// Drives a dropdown as a user would, by taps, and also through its own methods. The fixture builds
// the control, a template with one item and three options, and then records each reported value in
// the journal. Open taps the control and checks the whole list, so the tests can go straight on to
// a pick or a tap elsewhere. The list exists only while the dropdown is open and is looked up by
// name each time, so pointers to its items shouldn't be kept after it closes.
class UiControlsDropdown : public UiControlsFixture {
protected:
    // A 200 x 40 dropdown at (100, 400); its template below it holds one 40-unit-high item.
    UiControlsDropdown() {
        SceneObject* object = ui_test::MakeImage("Dropdown", root(), {100, 400, 200, 40})->GameObject();
        dropdown = object->AddComponent<Dropdown>();
        dropdown->captionText = AddLabel("Label", object->GetTransform(), 200);
        SceneObject* blueprint =
            ui_test::MakeImage("Template", object->GetTransform(), {0, -120, 200, 120})->GameObject();
        // The template is only a pattern for the list. It stays inactive itself, while Open checks
        // that the items made from it are active.
        blueprint->SetActive(false);
        dropdown->listTemplate = static_cast<RectTransform*>(blueprint->GetTransform());
        SceneObject* item =
            ui_test::MakeImage("Item", blueprint->GetTransform(), {0, 80, 200, 40})->GameObject();
        // This component tells the dropdown which toggle and which text belong to an item, so both
        // must be set before the list is built.
        auto* itemParts = item->AddComponent<DropdownItem>();
        itemParts->toggle = item->AddComponent<Toggle>();
        itemParts->toggle->graphic = ui_test::MakeImage("Checkmark", item->GetTransform(), {0, 0, 40, 40});
        // The check mark lies over the item. It must not catch the touch, so that a tap lands on
        // the item's own image.
        itemParts->toggle->graphic->raycastTarget = false;
        itemParts->text = AddLabel("Item Label", item->GetTransform(), 200);
        dropdown->AddOptions(std::vector<std::string>{"Rouge", "Vert", "Bleu"});
        // Added after the options, so filling them can't leave an entry in the journal.
        dropdown->onValueChanged.AddListener([this](int value) { journal.push_back(std::to_string(value)); });
        engine.RunFrames(1);
    }
    static Text* AddLabel(const char* name, Transform* parent, float width) {
        Text* label = ui_test::MakeRect(name, parent, {0, 0, width, 40})->AddComponent<Text>();
        // Labels cover the control they belong to, so they must let touches through to it.
        label->raycastTarget = false;
        return label;
    }
    // Gives nullptr while the dropdown is closed, which the tests use to check that the list is
    // really gone and not just hidden.
    SceneObject* List() const { return FindChild(dropdown->GetTransform(), "Dropdown List"); }
    // Builds the name from the index and the option's text, such as "Item 2: Bleu". The list must
    // be open, since its transform is used without a check, and at() throws for an index beyond
    // the options.
    SceneObject* Item(int index) const {
        const std::string& text = dropdown->options.at(index).text;
        return FindChild(List()->GetTransform(), "Item " + std::to_string(index) + ": " + text);
    }
    // Takes a missing parent or child as nullptr, so callers can compare the result without
    // checking each step.
    static SceneObject* FindChild(Transform* parent, const std::string& name) {
        Transform* found = parent ? parent->Find(name) : nullptr;
        return found ? found->GameObject() : nullptr;
    }
    // Opens the list with a tap and checks it shows every option, the current one marked.
    void Open() {
        input.TapObject(dropdown->GameObject());
        // A failed ASSERT leaves Open only; the test that called it goes on.
        ASSERT_TRUE(dropdown->IsExpanded());
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(Item(i), nullptr) << i;
            EXPECT_TRUE(Item(i)->ActiveInHierarchy());
            // Exactly one item may be marked, the one whose index is the current value.
            EXPECT_EQ(Item(i)->GetComponent<Toggle>()->IsOn(), i == dropdown->GetValue()) << i;
            EXPECT_EQ(Item(i)->GetComponentInChildren<Text>()->GetText(), dropdown->options[i].text);
        }
    }

    Dropdown* dropdown = nullptr;
};

TEST_F(UiControlsDropdown, APickRaisesOneChangeShowsItAndCloses) {
    Open();
    input.TapObject(Item(2));
    // One entry shows that switching the old item off and the new one on counts as a single
    // change.
    EXPECT_EQ(journal, (Journal{"2"}));
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_EQ(dropdown->captionText->GetText(), "Bleu");
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(List(), nullptr);

    // Opening again builds the list anew, and its mark must have moved to the picked item.
    Open();
    EXPECT_TRUE(Item(2)->GetComponent<Toggle>()->IsOn());
}

TEST_F(UiControlsDropdown, ATapOutsideOrOnTheCurrentItemClosesWithoutAChange) {
    struct Case {
        const char* what;
        bool onCurrentItem;
    };
    std::vector<int> picked;
    // A pick and a change of value are separate events, so picks get a list of their own here.
    dropdown->onItemPicked.AddListener([&picked](int index) { picked.push_back(index); });
    for (Case c : {Case{"outside", false}, Case{"current item", true}}) {
        Open();
        // The point (700, 100) lies well to the right of the dropdown, which ends at x = 300.
        input.Tap(c.onCurrentItem ? UiInput::CenterOf(Item(0)) : Vector2{700, 100});
        EXPECT_FALSE(dropdown->IsExpanded()) << c.what;
        engine.RunFrames(1);
        EXPECT_EQ(List(), nullptr) << c.what;
        EXPECT_EQ(dropdown->GetValue(), 0) << c.what;
        EXPECT_TRUE(journal.empty()) << c.what;
    }
    // Both rounds share this list: the tap outside added nothing, and the tap on the current item
    // added its index, 0.
    EXPECT_EQ(picked, (std::vector<int>{0})) << "the current item is still a pick";
}

TEST_F(UiControlsDropdown, ValueIsClampedToTheOptionsAndSilentSettingRaisesNothing) {
    // The caption follows at once, but the journal gets no entry, as the last check shows.
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(dropdown->captionText->GetText(), "Vert");
    // With three options 9 is held at the last index, 2, and -4 at 0. The event carries the value
    // after clamping.
    dropdown->SetValue(9);
    EXPECT_EQ(dropdown->GetValue(), 2);
    dropdown->SetValue(-4);
    EXPECT_EQ(dropdown->GetValue(), 0);
    // With no options left the caption is empty. The value was already 0, and no further change is
    // reported.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->captionText->GetText(), "");
    EXPECT_EQ(journal, (Journal{"2", "0"}));
}

TEST_F(UiControlsDropdown, ShowAndHideOpenAndCloseTheListByCode) {
    dropdown->Show();
    // A second Show on an open list must do nothing, so that a single Hide is enough to remove it.
    dropdown->Show();
    EXPECT_TRUE(dropdown->IsExpanded());
    engine.RunFrames(1);
    dropdown->Hide();
    // Gives the engine a frame to remove the list before it is looked up.
    engine.RunFrames(1);
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
