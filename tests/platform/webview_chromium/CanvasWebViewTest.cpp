// CanvasWebView on the real Chromium in a canvas with an event system: taps, drags and typing over
// the graphic reach the page at the right CSS points, a panel above it takes the taps instead, the
// page viewport follows the rectangle and the canvas scale, and double clicks and typed keys reach
// the page's handlers.
#include <memory>
#include <string>

#include "../../engine/ui/UiTestScene.h"
#include "WebPageTestSupport.h"
#include "engine/input/Input.h"
#include "platform/webview/CanvasWebView.h"
#include "support/UiInput.h"

namespace {

using namespace chromium_test;

// The web view's rectangle on the 800x600 screen: 400x300 with its bottom-left corner at (100, 100).
constexpr eng::Rect ViewArea{100, 100, 400, 300};

// A screen point of the web view for a page point in CSS pixels (top-left origin) at canvas scale 1.
eng::Vector2 ScreenPointOf(float cssX, float cssY) {
    return {ViewArea.XMin() + cssX, ViewArea.YMax() - cssY};
}

class CanvasWebViewTest : public WebPageTest {
protected:
    void SetUp() override {
        WebPageTest::SetUp();
        _input = std::make_unique<testing_support::UiInput>(Engine());
        _canvas = ui_test::MakeCanvas();
        ui_test::MakeEventSystem();
        _view = ui_test::MakeRect("WebView", _canvas->GetTransform(), ViewArea)
                    ->AddComponent<plat::CanvasWebView>();
    }

    // Starts the view on a page served under `name` and waits until that page has loaded.
    void StartOn(const std::string& name, const std::string& body) {
        const std::string url =
            ServePage(name, "<!doctype html><title>Canvas</title><body style='margin:0'>" + body + "</body>");
        _view->initialUrl = url;
        auto ready = Finish(_view->WaitUntilInitialized());
        ASSERT_FALSE(ready.IsFaulted()) << ready.ErrorText();
        ASSERT_TRUE(RunUntil(
            [&] { return _view->Page()->Url() == url && ViewRun("document.readyState") == "complete"; }));
    }
    std::string ViewRun(const std::string& script) { return Await(_view->Page()->ExecuteJavaScript(script)); }
    bool ViewRunUntil(const std::string& script, const std::string& expected) {
        return RunUntil([&] { return ViewRun(script) == expected; });
    }
    eng::RectTransform* ViewRect() const { return static_cast<eng::RectTransform*>(_view->GetTransform()); }

    testing_support::UiInput& Input() { return *_input; }
    eng::Canvas& Canvas() { return *_canvas; }
    plat::CanvasWebView& View() { return *_view; }

private:
    std::unique_ptr<testing_support::UiInput> _input;
    eng::Canvas* _canvas = nullptr;
    plat::CanvasWebView* _view = nullptr;
};

constexpr const char* TapButton =
    "<button id='b' style='position:absolute;left:100px;top:40px;width:80px;height:40px'"
    " onclick='window.clicks = (window.clicks || 0) + 1'>tap</button>";

TEST_F(CanvasWebViewTest, ATapOverAPageButtonClicksItUnlessAPanelAboveTakesIt) {
    StartOn("canvas/tap.html", TapButton);
    const eng::Vector2 onButton = ScreenPointOf(140, 60);

    auto* panel =
        ui_test::MakeImage("Panel", Canvas().GetTransform(), {onButton.x - 20, onButton.y - 20, 40, 40});
    Input().Tap(onButton);
    panel->GameObject()->SetActive(false);
    Input().Tap(onButton);
    // Page input arrives in order, so once the second tap has clicked, a first one would have too.
    ASSERT_TRUE(ViewRunUntil("String(window.clicks >= 1)", "true")) << "the tap without the panel clicks";
    EXPECT_EQ(ViewRun("String(window.clicks)"), "1") << "the panel took the first tap";
}

TEST_F(CanvasWebViewTest, ShowsThePageWithAViewportThatFollowsTheRectangleAndTheCanvasScale) {
    StartOn("canvas/size.html", "");
    auto* input = dynamic_cast<plat::IWebPageInput*>(View().Page().get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(View().GetTexture(), input->FrameTexture());
    EXPECT_TRUE(ViewRunUntil("innerWidth + 'x' + innerHeight", "400x300"))
        << ViewRun("innerWidth + 'x' + innerHeight");

    ViewRect()->SetSizeDelta({320, 200});
    EXPECT_TRUE(ViewRunUntil("innerWidth + 'x' + innerHeight", "320x200"))
        << ViewRun("innerWidth + 'x' + innerHeight");
    auto frame = View().GetTexture();
    EXPECT_TRUE(RunUntil([&] { return frame->Width() == 320 && frame->Height() == 200; }))
        << frame->Width() << "x" << frame->Height();

    Canvas().SetScaleFactor(1.5f);
    EXPECT_TRUE(ViewRunUntil("innerWidth + 'x' + innerHeight", "480x300"))
        << ViewRun("innerWidth + 'x' + innerHeight");
}

TEST_F(CanvasWebViewTest, ATapStillLandsOnTheButtonAtAScaledCanvas) {
    // Half the canvas units at twice the scale: the same place and size on the screen.
    Canvas().SetScaleFactor(2);
    ViewRect()->SetPlacement(eng::Vector2::zero, eng::Vector2::zero, eng::Vector2::zero,
                             ViewArea.Position() / 2, ViewArea.Size() / 2);
    StartOn("canvas/scaled.html", TapButton);
    ASSERT_TRUE(ViewRunUntil("innerWidth + 'x' + innerHeight", "400x300"));
    Input().Tap(ScreenPointOf(140, 60));
    EXPECT_TRUE(ViewRunUntil("String(window.clicks)", "1"));
}

TEST_F(CanvasWebViewTest, TheWheelScrollsUpAndADragUpScrollsALongPageDown) {
    StartOn("canvas/long.html", "<div style='height:5000px;background:linear-gradient(red, blue)'></div>");
    // The wheel first, from a still position: a touch drag would fling on for a while afterwards.
    ViewRun("window.scrollTo({top: 2000, behavior: 'instant'}), 'ok'");
    ASSERT_TRUE(ViewRunUntil("String(scrollY)", "2000"));
    eng::Input::FeedMousePosition(ScreenPointOf(200, 150));
    eng::Input::FeedScroll({0, 1});
    Engine().RunFrames(1);
    EXPECT_TRUE(RunUntil([&] { return std::stod(ViewRun("String(scrollY)")) < 2000; }))
        << "the wheel turned away from the user scrolls up: 2000 -> " << ViewRun("String(scrollY)");

    const double beforeDrag = std::stod(ViewRun("String(scrollY)"));
    Input().Drag(ScreenPointOf(200, 250), ScreenPointOf(200, 50));
    EXPECT_TRUE(RunUntil([&] { return std::stod(ViewRun("String(scrollY)")) > beforeDrag + 100; }))
        << "a drag up scrolls down: " << beforeDrag << " -> " << ViewRun("String(scrollY)");
}

TEST_F(CanvasWebViewTest, TypedTextAndKeysReachTheFocusedFieldOnlyWhileTheViewIsSelected) {
    StartOn("canvas/field.html",
            "<input id='f' style='position:absolute;left:20px;top:20px;width:300px;height:30px'>");
    const eng::Vector2 onField = ScreenPointOf(300, 35);
    Input().Tap(onField);
    // A touch focuses through the tap gesture the browser makes of it, after the touch has ended.
    ASSERT_TRUE(ViewRunUntil("String(document.activeElement.id)", "f"));
    Input().Type("hello");
    Input().PressKey(eng::KeyCode::Backspace);
    EXPECT_TRUE(ViewRunUntil("document.getElementById('f').value", "hell"))
        << ViewRun("document.getElementById('f').value");

    Input().Tap({700, 550});  // off the view: nothing is selected any more
    Input().Type("x");
    Input().Tap(onField);
    Input().Type("!");
    EXPECT_TRUE(ViewRunUntil("document.getElementById('f').value", "hell!"))
        << ViewRun("document.getElementById('f').value");
}

// Writes every dblclick (with its click count) and keydown the page gets into window.seen.
constexpr const char* EventRecorder =
    "<div style='position:absolute;inset:0'></div><script>window.seen = [];"
    "addEventListener('dblclick', e => seen.push('dblclick' + e.detail));"
    "addEventListener('keydown', e => seen.push(e.key));</script>";

TEST_F(CanvasWebViewTest, ADoubleClickAndKeysTypedAfterATapReachThePagesHandlers) {
    StartOn("canvas/events.html", EventRecorder);
    const eng::Vector2 onPage = ScreenPointOf(200, 150);
    eng::Input::FeedMousePosition(onPage);
    for (int press = 0; press < 2; ++press) {
        eng::Input::FeedMouseButton(0, true);
        Engine().RunFrames(1);
        eng::Input::FeedMouseButton(0, false);
        Engine().RunFrames(1);
    }
    EXPECT_TRUE(ViewRunUntil("seen.join()", "dblclick2")) << ViewRun("seen.join()");

    Input().Type("aZ 1");
    Input().PressKey(eng::KeyCode::LeftArrow);
    EXPECT_TRUE(ViewRunUntil("seen.join()", "dblclick2,a,Z, ,1,ArrowLeft")) << ViewRun("seen.join()");
}

}  // namespace
