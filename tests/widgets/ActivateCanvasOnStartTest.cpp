// ActivateCanvasOnStart: the assigned or found canvas switched on at the first frame, after a delay in
// game time, and the log lines.
#include "WidgetsFixture.h"
#include "engine/core/Log.h"
#include "widgets/ActivateCanvasOnStart.h"

namespace {

class ActivateCanvasOnStartTest : public WidgetsFixture {
protected:
    ActivateCanvasOnStartTest() : WidgetsFixture(0.1) {}

    // An object holding the activator and, below it, an inactive overlay with a disabled canvas.
    ActivateCanvasOnStart* Activator(const std::function<void(ActivateCanvasOnStart&)>& configure = {}) {
        // The overlay exists before the activator is added, so it is there to be found among the
        // children. `configure` runs before any frame, in time for the work done on the first one.
        eng::SceneObject* holder = eng::SceneObject::Create("Starter");
        overlay = NewUiObject("Overlay", {100, 100}, holder->GetTransform());
        overlayCanvas = overlay->AddComponent<eng::Canvas>();
        overlayCanvas->SetEnabled(false);
        overlay->SetActive(false);
        auto* activator = holder->AddComponent<ActivateCanvasOnStart>();
        if (configure) configure(*activator);
        return activator;
    }
    // Both switches must be on: an enabled canvas on an inactive object, or the reverse, does not
    // count.
    bool OverlayOn() const { return overlay->ActiveInHierarchy() && overlayCanvas->Enabled(); }

    eng::SceneObject* overlay = nullptr;
    eng::Canvas* overlayCanvas = nullptr;
};

TEST_F(ActivateCanvasOnStartTest, SwitchesOnTheCanvasFoundAmongTheChildrenAtTheFirstFrame) {
    Activator();
    // Adding the component must not switch anything on yet; that is left to the first frame.
    EXPECT_FALSE(OverlayOn());
    engine.RunFrames(1);
    EXPECT_TRUE(OverlayOn());
    EXPECT_TRUE(engine.log().Contains("[ActivateCanvasOnStart] Activated: Overlay"));
}

TEST_F(ActivateCanvasOnStartTest, SwitchesOnTheAssignedObjectAfterTheDelayInGameTime) {
    // This object has no Canvas component, so an assigned object is simply activated as it is.
    eng::SceneObject* assigned = eng::SceneObject::Create("Menu");
    assigned->SetActive(false);
    Activator([&](ActivateCanvasOnStart& a) {
        a.canvasObject = assigned;
        a.delay = 1;
        a.debugLogs = false;
    });
    // 0.85 s is short of the delay of 1 s; the next step brings the total to 1.15 s.
    engine.Advance(0.85);
    EXPECT_FALSE(assigned->ActiveSelf());
    engine.Advance(0.3);
    EXPECT_TRUE(assigned->ActiveSelf());
    // The assigned object takes precedence, so the canvas among the children is left alone.
    EXPECT_FALSE(OverlayOn());
    EXPECT_TRUE(engine.log().Texts().empty());
}

TEST_F(ActivateCanvasOnStartTest, ReportsWhenThereIsNoCanvasOnlyWithDebugLogs) {
    auto* activator = eng::SceneObject::Create("Lonely")->AddComponent<ActivateCanvasOnStart>();
    engine.RunFrames(1);
    EXPECT_TRUE(engine.log().Contains("[ActivateCanvasOnStart] No Canvas assigned or found."));

    // The first activator is still in the scene with its message logged; clearing makes the empty
    // log speak for the quiet one.
    engine.log().Clear();
    activator = eng::SceneObject::Create("Quiet")->AddComponent<ActivateCanvasOnStart>();
    activator->debugLogs = false;
    engine.RunFrames(1);
    EXPECT_TRUE(engine.log().Texts().empty());
}

}  // namespace
