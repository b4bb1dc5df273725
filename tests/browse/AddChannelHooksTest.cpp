// The add-channel hooks: the pinned add tile in parent mode and the room the list keeps for it, and
// the add button's switch to the form canvas.
#include <gtest/gtest.h>

#include "ChannelListFixture.h"
#include "RecordingChannelForm.h"
#include "browse/AddChannelButtonHook.h"
#include "browse/DefaultChannelListTemplates.h"
#include "browse/StickyAddHeader.h"
#include "engine/core/SceneObject.h"
#include "parent/ParentAdminUiOrchestrator.h"

using namespace eng;

namespace {

using AddChannelHooksTest = ChannelListFixture;

// Compares the first row's top before, during and after parent mode, so the room made for the
// pinned tile must also be given back.
TEST_F(AddChannelHooksTest, StickyTileIsPinnedInParentModeAndTheListMakesRoomForIt) {
    WriteBase({Channel("a", "Abeilles", "Animaux")});
    StartCatalogue();
    ParentAdminModeService* mode = StartParentMode();
    StartList();
    SceneObject* scrollObject = list->GameObject();
    float rowsTopBefore = list->RowTop(0);

    mode->Enter();
    // The object is inactive while the component is added, so its template and list are set before
    // it becomes active with them.
    scrollObject->SetActive(false);
    auto* sticky = scrollObject->AddComponent<StickyAddHeader>();
    sticky->addItemTemplate = CreateDefaultAddTileTemplate(nullptr);
    sticky->listView = list;
    scrollObject->SetActive(true);
    engine.RunFrames(1);

    ASSERT_TRUE(sticky->Sticky());
    EXPECT_EQ(sticky->Sticky()->Parent(), viewport);
    EXPECT_TRUE(sticky->Sticky()->GameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(sticky->Sticky()->AnchoredPosition().y, -16);
    EXPECT_FLOAT_EQ(sticky->Sticky()->GetRect().height, 160);
    // In parent mode the band goes and the list's own add tile comes; the pinned tile adds 176 on top.
    float parentRowsTop = 16 + 176 + 160 + 8;
    // The sum is 360: 176 is the pinned tile's height of 160 plus its 16 offset from the top, and
    // the other 160 is the list's own add tile.
    EXPECT_FLOAT_EQ(list->RowTop(0), parentRowsTop);
    EXPECT_FLOAT_EQ(list->stickyHeaderRoot->AnchoredPosition().y, -176)
        << "the category header sits below the tile";

    mode->Exit();
    // Leaving the mode is followed by switching the object off and on, so the header starts again
    // with parent mode off and must end up without a tile.
    scrollObject->SetActive(false);
    scrollObject->SetActive(true);
    engine.RunFrames(1);
    EXPECT_FALSE(sticky->Sticky());
    EXPECT_FLOAT_EQ(list->RowTop(0), rowsTopBefore);
}

// One hook is clicked twice: first with no orchestrator in the scene, then with one whose canvas
// holds no form. The second click must still show the canvas and log that the form was not found.
TEST_F(AddChannelHooksTest, AddButtonShowsTheFormCanvasOrWarnsWithoutAnOrchestrator) {
    auto* hook = SceneObject::Create("AddButton")->AddComponent<AddChannelButtonHook>();
    hook->verbose = true;
    hook->OnAddClicked();
    EXPECT_TRUE(
        engine.log().Contains("[AddChannelButtonHook] ParentAdminUiOrchestrator.I est null — vérifie qu'il "
                              "est bien dans la scène."));

    SceneObject* formCanvas = SceneObject::Create("FormCanvas");
    // Starts hidden, so the check after the click proves that the hook activated it.
    formCanvas->SetActive(false);
    auto* orchestrator = SceneObject::Create("ParentUi")->AddComponent<ParentAdminUiOrchestrator>();
    orchestrator->canvasChannelForm = formCanvas;
    hook->OnAddClicked();
    EXPECT_TRUE(formCanvas->ActiveSelf());
    EXPECT_TRUE(engine.log().Contains("[AddChannelButtonHook] + clicked"));
    EXPECT_TRUE(
        engine.log().Contains("[AddChannelButtonHook] Formulaire de chaîne introuvable dans la scène."));
}

// Each case leaves one way of finding the form: through the orchestrator's canvas, by tag, or by a
// search of the scenes. The log line tells which way was taken, since the form's recorded call is
// the same for all three.
TEST_F(AddChannelHooksTest, AddButtonFindsTheFormEvenInactiveAndStartsANewChannel) {
    struct Case {
        const char* where;
        const char* logLine;
    };
    for (const Case& c : {Case{"canvas", "[AddChannelButtonHook] Résolu via Orchestrator.canvasChannelForm."},
                          Case{"tag", "[AddChannelButtonHook] Résolu via tag 'ChannelForm'."},
                          Case{"scene", "[AddChannelButtonHook] Résolu via la recherche dans les scènes."}}) {
        // Without this, a line logged by an earlier case could satisfy the check below.
        engine.log().Clear();
        SceneObject* holder = SceneObject::Create(std::string("FormHolder-") + c.where);
        SceneObject* formObject = SceneObject::Create("Form", holder->GetTransform());
        // Inactive in all three cases, so a lookup that skips inactive objects would fail.
        formObject->SetActive(false);
        auto* form = formObject->AddComponent<RecordingChannelForm>();
        // Stays empty except in the canvas case; the clean-up below tests it before destroying.
        Ref<SceneObject> ui;
        if (std::string(c.where) == "canvas") {
            auto* orchestrator = SceneObject::Create("ParentUi")->AddComponent<ParentAdminUiOrchestrator>();
            orchestrator->canvasChannelForm = holder;
            ui = orchestrator->GameObject();
        }
        if (std::string(c.where) == "tag") holder->SetTag("ChannelForm");
        auto* hook = SceneObject::Create("AddButton")->AddComponent<AddChannelButtonHook>();
        hook->verbose = true;
        hook->OnAddClicked();
        EXPECT_EQ(form->calls, (std::vector<std::string>{"new"})) << c.where;
        EXPECT_TRUE(engine.log().Contains(c.logLine)) << c.where;
        // Everything made for the case goes at once rather than later, because a leftover form or
        // orchestrator could be found by the next case.
        DestroyImmediate(hook->GameObject());
        DestroyImmediate(holder);
        if (ui) DestroyImmediate(ui.Get());
    }
}

}  // namespace
