// WebView3D on the real Chromium: start-up when its object is active, the viewport following the
// plane's size, taps on the plane; and a backend that cannot make a page.
#include "WebPageTestSupport.h"
#include "engine/core/SceneObject.h"
#include "platform/webview/WebPageFactory.h"
#include "platform/webview/WebView3D.h"
#include "support/ScopedSingletons.h"

namespace {

using namespace chromium_test;

using WebView3DTest = WebPageTest;

TEST_F(WebView3DTest, StartsWhenActiveFollowsItsSizeAndTakesTaps) {
    const std::string url =
        ServePage("plane/page.html",
                  "<!doctype html><title>Plane</title><body style='margin:0'>"
                  "<button style='position:absolute;left:0;top:0;width:100px;height:100px'"
                  " onclick='window.tapped = true'>tap</button></body>");
    auto* view = eng::SceneObject::Create("Plane")->AddComponent<plat::WebView3D>();
    // Adding the component does not make the page yet, which leaves room to set initialUrl before
    // start-up uses it.
    EXPECT_EQ(view->Page(), nullptr);
    view->initialUrl = url;
    auto ready = Finish(view->WaitUntilInitialized());
    ASSERT_FALSE(ready.IsFaulted()) << ready.ErrorText();
    ASSERT_NE(view->Page(), nullptr);
    EXPECT_EQ(view->Page()->Kind(), plat::WebPageKind::Chromium);
    EXPECT_TRUE(RunUntil([&] { return view->Page()->Url() == url && view->Page()->Title() == "Plane"; }));

    // The expected size implies 500 pixels per unit: 0.8 * 500 = 400 wide and 0.6 * 500 = 300
    // high. The texture is fetched once and has to change size in place.
    view->Resize(0.8f, 0.6f);
    auto texture = view->Texture();
    EXPECT_TRUE(RunUntil([&] { return texture->Width() == 400 && texture->Height() == 300; }))
        << texture->Width() << "x" << texture->Height();

    // The button covers only the top left 100 by 100 pixels, so the tap lands on it only if its
    // coordinates count from that corner.
    view->TapAt(0.1f, 0.1f);
    // Before the click the script gives "undefined", so the check repeats until the handler has
    // run.
    EXPECT_TRUE(
        RunUntil([&] { return Await(view->Page()->ExecuteJavaScript("String(window.tapped)")) == "true"; }));
}

TEST_F(WebView3DTest, ABackendThatCannotMakeAPageFailsTheStartUp) {
    plat::WebView3D* view = nullptr;
    eng::Task<void> ready;
    {
        // The replaced page source lasts for this block only, so the component is both created and
        // started inside it, while view and ready are declared outside to be checked afterwards.
        // Finish() is used because Await() would record the expected fault as a test failure.
        testing_support::ScopedSingletons noBrowser;
        noBrowser.UsePages(
            [] { return eng::Task<std::shared_ptr<plat::IWebPage>>::FromError("no browser here"); });
        view = eng::SceneObject::Create("Plane")->AddComponent<plat::WebView3D>();
        ready = Finish(view->WaitUntilInitialized());
    }
    ASSERT_TRUE(ready.IsFaulted());
    EXPECT_EQ(ready.ErrorText(), "no browser here");
    EXPECT_EQ(view->Page(), nullptr);
    EXPECT_TRUE(Engine().log().Contains("[WebView] No page: no browser here"));
}

}  // namespace
