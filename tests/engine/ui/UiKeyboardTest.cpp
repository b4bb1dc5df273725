// Keyboard navigation: Tab and Shift+Tab in reading order within the frontmost screen, a dialog on
// top keeps the focus to itself, Escape presses its closing button, arrows cross to the nearest
// control in their direction, and a control that captures the keyboard keeps every key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiControlsFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/DialogCancel.h"
#include "engine/ui/EventSystem.h"

namespace {

using namespace eng;

class UiKeyboardTest : public UiControlsFixture {
protected:
    Button* MakeButton(const std::string& name, Transform* parent, Rect area) {
        auto* button = ui_test::MakeImage(name.c_str(), parent, area)->GameObject()->AddComponent<Button>();
        button->onClick.AddListener([this, name] { journal.push_back(name); });
        return button;
    }
    void Press(KeyCode key, bool shift = false) {
        if (shift) Input::FeedKey(KeyCode::LeftShift, true);
        Input::FeedKey(key, true);
        engine.RunFrames(1);
        Input::FeedKey(key, false);
        if (shift) Input::FeedKey(KeyCode::LeftShift, false);
        engine.RunFrames(1);
    }
    std::string Focused() const {
        SceneObject* selected = EventSystem::Current()->CurrentSelectedGameObject();
        return selected ? selected->Name() : "";
    }
    std::vector<std::string> TabWalk(int presses, bool shift = false) {
        std::vector<std::string> stops;
        for (int i = 0; i < presses; ++i) {
            Press(KeyCode::Tab, shift);
            stops.push_back(Focused());
        }
        return stops;
    }
};

// Made in scrambled order: two rows of two, and a lone one below.
TEST_F(UiKeyboardTest, TabGoesInReadingOrderAndWrapsShiftTabGoesBack) {
    MakeButton("bottom", root(), {100, 100, 200, 60});
    MakeButton("top-right", root(), {400, 500, 200, 60});
    MakeButton("middle-left", root(), {100, 300, 200, 60});
    MakeButton("top-left", root(), {100, 505, 200, 50});  // a little lower, still the same row
    MakeButton("middle-right", root(), {400, 300, 200, 60});
    engine.RunFrames(1);
    EXPECT_EQ(TabWalk(6), (std::vector<std::string>{"top-left", "top-right", "middle-left", "middle-right",
                                                    "bottom", "top-left"}));
    EXPECT_EQ(TabWalk(2, true), (std::vector<std::string>{"bottom", "middle-right"}));
    Press(KeyCode::Return);
    Press(KeyCode::Space);
    EXPECT_EQ(journal, (std::vector<std::string>{"middle-right", "middle-right"}));
}

TEST_F(UiKeyboardTest, ADialogOnTopHoldsTheFocusAndEscapePressesItsClosingButton) {
    MakeButton("under", root(), {100, 100, 200, 60});
    Canvas* dialogCanvas = ui_test::MakeCanvas("Dialog", 10);
    // A veil over the whole screen, and the dialog's two buttons on it.
    Image* veil = ui_test::MakeImage("Veil", dialogCanvas->GetTransform(), {0, 0, 1920, 1080});
    MakeButton("ok", veil->GetTransform(), {600, 400, 200, 60});
    Button* close = MakeButton("close", veil->GetTransform(), {900, 400, 200, 60});
    close->onClick.AddListener([dialogCanvas] { dialogCanvas->GameObject()->SetActive(false); });
    dialogCanvas->GameObject()->AddComponent<DialogCancel>()->cancelButton = close;
    engine.RunFrames(1);

    EXPECT_EQ(TabWalk(3), (std::vector<std::string>{"ok", "close", "ok"})) << "never the covered button";
    Press(KeyCode::Escape);
    EXPECT_EQ(journal, std::vector<std::string>{"close"});
    EXPECT_FALSE(dialogCanvas->GameObject()->ActiveInHierarchy());
    EXPECT_EQ(TabWalk(1), std::vector<std::string>{"under"}) << "the screen below has the keys again";
}

TEST_F(UiKeyboardTest, ArrowsCrossToTheNearestControlInTheirDirection) {
    // A list: a header, two rows under it; each row with a small button at its right end.
    MakeButton("header", root(), {100, 800, 900, 40});
    MakeButton("row1", root(), {100, 650, 700, 120});
    MakeButton("row1-like", root(), {850, 680, 80, 60});
    MakeButton("row2", root(), {100, 500, 700, 120});
    MakeButton("row2-like", root(), {850, 530, 80, 60});
    engine.RunFrames(1);
    struct Move {
        KeyCode key;
        const char* expected;
    };
    // The first arrow starts at the top; down goes row by row, right to the row's button and on down
    // its column.
    for (Move move : {Move{KeyCode::DownArrow, "header"}, Move{KeyCode::DownArrow, "row1"},
                      Move{KeyCode::DownArrow, "row2"}, Move{KeyCode::UpArrow, "row1"},
                      Move{KeyCode::RightArrow, "row1-like"}, Move{KeyCode::DownArrow, "row2-like"},
                      Move{KeyCode::LeftArrow, "row2"}}) {
        Press(move.key);
        EXPECT_EQ(Focused(), move.expected);
    }
}

// A control that takes every key itself (a web page does).
class KeyTaker : public Behaviour, public IKeyboardCaptureHandler, public ISelectHandler {
public:
    void OnSelect(BaseEventData&) override {}
};

TEST_F(UiKeyboardTest, AControlThatCapturesTheKeyboardKeepsTabAndEscape) {
    MakeButton("first", root(), {100, 500, 200, 60});
    SceneObject* page = ui_test::MakeImage("page", root(), {400, 100, 800, 600})->GameObject();
    page->AddComponent<KeyTaker>();
    root()->GameObject()->AddComponent<DialogCancel>()->cancelButton =
        MakeButton("cancel", root(), {100, 100, 200, 60});
    engine.RunFrames(1);
    EventSystem::Current()->SetSelectedGameObject(page);
    Press(KeyCode::Tab);
    Press(KeyCode::Escape);
    EXPECT_EQ(Focused(), "page");
    EXPECT_TRUE(journal.empty());
}

}  // namespace
