// The web panel of the main scene as a child and a parent meet it: after the parent's picker and
// mask set-up the child's page still takes taps and closes.
#include <gtest/gtest.h>

#include "MainSceneFixture.h"
#include "browse/ChannelListItem.h"
#include "engine/ui/EventSystem.h"
#include "webview/ChannelWebViewRouter.h"

using scene_tests::MainSceneTest;
using namespace eng;

namespace {

// Whether a tap at the middle of the object reaches it (or one of its children) first.
bool TapReaches(const std::string& name) {
    SceneObject* object = MainSceneTest::Named(name);
    if (!object || !object->activeInHierarchy()) return false;
    const std::vector<RaycastResult> hits =
        EventSystem::current()->RaycastAll(testing_support::UiInput::CenterOf(object));
    if (hits.empty()) return false;
    for (Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
        if (t->gameObject() == object) return true;
    return false;
}

class WebPanelSceneTest : public MainSceneTest {
protected:
    ChannelListItem* FirstRow() {
        return FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
    }
    void OpenFirstChannel() {
        page->ClearRecords();
        input.TapObject(FirstRow()->mainButton->gameObject());
        ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
        page->SimulateLoad(page->LoadedUrls().back());
        engine.RunFrames(3);
    }
};

TEST_F(WebPanelSceneTest, AfterThePickerAndTheMaskSetUpTheChildsPageStillCloses) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    input.TapObject(FirstRow()->editButton->gameObject());
    engine.RunFrames(3);
    ASSERT_TRUE(Shown("ChannelFormCanvas"));
    TapNamed("Browse");
    ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
    page->SimulateLoad(page->LoadedUrls().back());
    engine.RunFrames(3);
    ASSERT_TRUE(Shown("WebPickerOverlay"));
    TapNamed("Back");
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("ChannelFormCanvas") && Shown("EditMasks"); }));
    // The form lies over the paused page: its buttons show (probed above their labels).
    const Rgba8 button = PixelAt(testing_support::UiInput::CenterOf(Named("EditMasks")) + Vector2(0, 20));
    EXPECT_LT(button.r, 120) << "the mask button is not drawn";
    EXPECT_TRUE(TapReaches("EditMasks"));
    TapNamed("EditMasks");
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("MaskToggles"); }));
    TapNamed("ExitEdit");
    ASSERT_TRUE(engine.RunUntilReal([] { return !Shown("MaskToggles"); }));
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("Save"); }));
    TapNamed("Save");
    ASSERT_TRUE(engine.RunUntilReal([] { return !Shown("ChannelFormCanvas"); }));
    TapNamed("LeaveParentMode");

    OpenFirstChannel();
    ASSERT_TRUE(Shown("WebViewCanvas"));
    EXPECT_TRUE(TapReaches("CloseButton"));
    EXPECT_TRUE(TapReaches("CanvasWebView"));
    TapNamed("CloseButton");
    EXPECT_TRUE(engine.RunUntilReal([] { return !Shown("WebViewCanvas"); }));
    EXPECT_TRUE(engine.log().ContainsSubstring("Panel hidden"));
}

TEST_F(WebPanelSceneTest, TheCloseButtonWorksWhileThePageIsFrozen) {
    OpenFirstChannel();
    FindObjectOfType<ChannelWebViewRouter>()->SetUiInteractable(false);
    engine.RunFrames(2);
    EXPECT_FALSE(TapReaches("CanvasWebView"));
    ASSERT_TRUE(TapReaches("CloseButton"));
    TapNamed("CloseButton");
    EXPECT_TRUE(engine.RunUntilReal([] { return !Shown("WebViewCanvas"); }));
}

}  // namespace
