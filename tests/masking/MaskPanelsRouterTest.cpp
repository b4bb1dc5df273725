// WebViewMaskPanelsController behind a real router on a fake page: the router and the controller find
// each other, and both the opening's broadcast and a navigation the page reports reach the panels.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestScene.h"
#include "masking/MaskSidePrefs.h"
#include "masking/WebViewMaskPanelsController.h"
#include "platform/prefs/Prefs.h"
#include "webview/RouterTestSupport.h"

using namespace eng;

namespace {

// Runs the mask controller as a child of the router that RouterFixture builds, so a URL travels
// from the fake page through the router to the panels. BuildWithMasks must run first, because
// masks, top and left stay null until its callback fills them in. The rule answers for
// video.example alone, so a move to another domain shows how the panels are cleared.
class FixedTopBottomRule : public MaskRuleBase {
public:
    bool CanHandle(const std::string& url) override { return url.find("video.example") != std::string::npos; }
    MaskPreset GetPreset(const std::string&, float) override {
        return MaskPreset::Sides(true, true, false, false);
    }
};

class MaskPanelsOnRouterTest : public RouterFixture {
protected:
    MaskPanelsOnRouterTest() { singletons.UseMemoryPrefs(); }

    void BuildWithMasks() {
        Build([this](ChannelWebViewRouter& routerToConfigure) {
            SceneObject* object =
                SceneObject::CreateWith<RectTransform>("Masks", routerToConfigure.GetTransform());
            object->AddComponent<Canvas>();
            masks = object->AddComponent<WebViewMaskPanelsController>();
            top = ui_test::MakeImage("TopMask", object->GetTransform(), {0, 660, 1280, 60});
            left = ui_test::MakeImage("LeftMask", object->GetTransform(), {0, 0, 60, 720});
            masks->topMask = top->GameObject();
            masks->leftMask = left->GameObject();
            masks->maskRules = {std::make_shared<FixedTopBottomRule>()};
        });
    }

    WebViewMaskPanelsController* masks = nullptr;
    Image* top = nullptr;
    Image* left = nullptr;
};

TEST_F(MaskPanelsOnRouterTest, OpeningAndPageNavigationApplyTheDomainsSides) {
    BuildWithMasks();
    EXPECT_EQ(router->_maskController.Get(), masks);
    EXPECT_EQ(masks->router.Get(), router);

    page->SetUrl("https://www.video.example/watch");  // where the fake page is once it has loaded
    OpenAndFinish("https://www.video.example/watch");
    EXPECT_EQ(masks->LastAppliedDomain(), "video.example");
    // The default of -1 tells a missing key from a stored 0, so reading 1 proves the rule's top
    // side was written to the store.
    EXPECT_EQ(plat::Prefs::Instance().GetInt(MaskSidePrefs::Key("video.example", MaskSide::Top), -1), 1);
    EXPECT_EQ(top->GetColor().a, 1);
    EXPECT_EQ(left->GetColor().a, 0);
    // A side the preset leaves out is transparent yet still a touch target while the domain has a
    // rule. On other.example the top panel is transparent and stops taking touches too.
    EXPECT_TRUE(left->raycastTarget);

    page->SimulateUrlChange("https://m.other.example/page");
    engine.RunFrames(1);
    EXPECT_EQ(masks->LastKnownUrl(), "https://m.other.example/page");
    EXPECT_EQ(masks->LastAppliedDomain(), "other.example");
    EXPECT_EQ(top->GetColor().a, 0);
    EXPECT_FALSE(top->raycastTarget);
}

}  // namespace
