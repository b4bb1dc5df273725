// The parent screen switcher: which canvases each operation shows and hides, the list at creation,
// unset canvases skipped, and the static instance.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "parent/ParentAdminUiOrchestrator.h"
#include "parent/ParentTestSupport.h"

using namespace eng;

namespace {

// Visibility of list, form, web view and picker overlay.
using Screens = std::array<bool, 4>;

// Checks which of four screens the orchestrator shows after each operation, and when closing the
// web panel leads back to the form. The fixture wires four plain objects as canvases; a table of
// ScreenCase rows sets a starting visibility, runs one operation and compares the result. The
// later tests follow the picker state instead: ShowWebPicker sets it, and returning to the form,
// NoteFormShown or leaving the parent screens ends it.
struct ScreenCase {
    const char* operation;
    std::function<void(ParentAdminUiOrchestrator&)> run;
    Screens before;
    Screens after;
};

}  // namespace

class ParentAdminUiOrchestratorTest : public ParentTest {
protected:
    ParentAdminUiOrchestratorTest() {
        // The index order is list, form, web view, picker overlay. Shown, Set and the assignments
        // below all rely on it.
        for (size_t i = 0; i < canvases.size(); ++i)
            canvases[i] = SceneObject::Create("Canvas" + std::to_string(i));
        SceneObject* object = SceneObject::Create("Orchestrator");
        // The canvases must be assigned before the orchestrator wakes, since waking is when it
        // shows the list and hides the other three.
        object->SetActive(false);
        orchestrator = object->AddComponent<ParentAdminUiOrchestrator>();
        orchestrator->canvasChannelsList = canvases[0];
        orchestrator->canvasChannelForm = canvases[1];
        orchestrator->canvasWebView = canvases[2];
        orchestrator->webPickerOverlay = canvases[3];
        object->SetActive(true);
    }
    Screens Shown() const {
        return {canvases[0]->ActiveSelf(), canvases[1]->ActiveSelf(), canvases[2]->ActiveSelf(),
                canvases[3]->ActiveSelf()};
    }
    void Set(Screens shown) {
        // This switches the objects directly, bypassing the orchestrator, so a case can start from
        // a mix of screens no operation produces.
        for (size_t i = 0; i < canvases.size(); ++i) canvases[i]->SetActive(shown[i]);
    }

    std::array<SceneObject*, 4> canvases{};
    ParentAdminUiOrchestrator* orchestrator = nullptr;
};

TEST_F(ParentAdminUiOrchestratorTest, ShowsTheListAtCreationAndBecomesTheInstance) {
    EXPECT_EQ(Shown(), (Screens{true, false, false, false}));
    EXPECT_EQ(ParentAdminUiOrchestrator::I(), orchestrator);
    DestroyImmediate(orchestrator->GameObject());
    EXPECT_EQ(ParentAdminUiOrchestrator::I(), nullptr);
}

TEST_F(ParentAdminUiOrchestratorTest, EachOperationSetsItsScreens) {
    // Starting with everything shown exposes a screen that an operation forgets to hide.
    // ShowWebPicker starts from the list alone, so it has to turn three screens on.
    const Screens all{true, true, true, true};
    const std::vector<ScreenCase> cases = {
        {"ShowList", &ParentAdminUiOrchestrator::ShowList, all, {true, false, false, false}},
        {"OnBackToList", &ParentAdminUiOrchestrator::OnBackToList, all, {true, false, false, false}},
        {"ShowForm", &ParentAdminUiOrchestrator::ShowForm, all, {false, true, false, false}},
        {"ShowWebPicker",
         &ParentAdminUiOrchestrator::ShowWebPicker,
         {true, false, false, false},
         {false, true, true, true}},
        {"OnBackToForm keeps the list shown",
         &ParentAdminUiOrchestrator::OnBackToForm,
         all,
         {true, true, false, false}},
        {"OnBackToForm keeps the list hidden",
         &ParentAdminUiOrchestrator::OnBackToForm,
         {false, false, true, true},
         {false, true, false, false}},
    };
    for (const ScreenCase& c : cases) {
        // The cases share one orchestrator and its canvases, so the starting state is set again
        // each time; otherwise the previous case's result would carry over.
        Set(c.before);
        c.run(*orchestrator);
        EXPECT_EQ(Shown(), c.after) << c.operation;
    }
}

TEST_F(ParentAdminUiOrchestratorTest, UnsetCanvasesAreSkipped) {
    orchestrator->canvasChannelsList = nullptr;
    orchestrator->webPickerOverlay = nullptr;
    // This canvas is missing in another way: the field still refers to an object that has been
    // destroyed. Shown() must not be called after this, because it reads all four pointers.
    DestroyImmediate(canvases[2]);
    canvases[0]->SetActive(false);
    orchestrator->ShowWebPicker();
    EXPECT_FALSE(canvases[0]->ActiveSelf());
    EXPECT_TRUE(canvases[1]->ActiveSelf());
    // The overlay object still exists but stays hidden, since the orchestrator no longer refers to
    // it. The form is the one canvas left to show.
    EXPECT_FALSE(canvases[3]->ActiveSelf());
}

// The web panel's close button leads back to the form only from the picker (or the masks editor shown
// through it); the end of parent mode leaves the list up, going through the form's own way back first.
TEST_F(ParentAdminUiOrchestratorTest, TheWebPanelsCloseButtonReturnsToTheFormOnlyFromThePicker) {
    int returns = 0;
    orchestrator->onReturnToForm.AddListener([&] { ++returns; });
    orchestrator->ShowList();
    // The return value tells the caller whether the panel's closing led back to the form; false
    // means no event and no screen change towards it.
    EXPECT_FALSE(orchestrator->ReturnToFormFromWebPanel()) << "a child's channel page just closes";
    orchestrator->ShowForm();
    EXPECT_FALSE(orchestrator->ReturnToFormFromWebPanel());
    EXPECT_EQ(returns, 0);

    orchestrator->ShowWebPicker();
    EXPECT_TRUE(orchestrator->IsWebPickerShown());
    EXPECT_TRUE(orchestrator->ReturnToFormFromWebPanel());
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(orchestrator->IsWebPickerShown());
    EXPECT_FALSE(orchestrator->ReturnToFormFromWebPanel()) << "once back on the form, the panel just closes";

    orchestrator->ShowWebPicker();
    // This ends the picker state without raising onReturnToForm, so `returns` stays at 1.
    orchestrator->NoteFormShown();  // the picker's own back button
    EXPECT_FALSE(orchestrator->ReturnToFormFromWebPanel());

    orchestrator->ShowWebPicker();
    orchestrator->LeaveParentScreens();
    // The second return comes from LeaveParentScreens, which takes the form's way back before
    // showing the list. A count of 2 also shows that NoteFormShown and the refused call raised
    // nothing.
    EXPECT_EQ(returns, 2);
    EXPECT_EQ(Shown(), (Screens{true, false, false, false}));
}
