// The main scene as the app builds it, with the bundled content, driven by taps: the PIN door and
// parent mode, the parent settings and the quit countdown, the add tile opening the channel form.
// Screenshots of each screen are written to the build tree for a look.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "MainSceneFixture.h"
#include "app/mainscene/MainScene.h"
#include "browse/ChannelListItem.h"
#include "browse/ChannelListView.h"
#include "catalogue/ChannelsManager.h"
#include "device/DailyScreenTimeLimiter.h"
#include "editing/ChannelFormView.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "parent/ParentAdminModeService.h"
#include "parent/PinDoorChangePinUI.h"
#include "parent/PinDoorControllerTMP.h"
#include "platform/device/DeviceClock.h"
#include "platform/files/DataFolders.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/webview/WebPageFactory.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/EngineHarness.h"
#include "support/FrameCompare.h"
#include "support/TempDir.h"
#include "support/UiInput.h"
#include "webview/ChannelWebViewRouter.h"
#include "widgets/BounceButton.h"
#include "widgets/ProgressRingUI.h"

using namespace eng;

using scene_tests::MainSceneLastMinutesTest;
using scene_tests::MainSceneLastSecondsTest;
using scene_tests::MainSceneTest;

namespace {

// The current screen drawn through the software renderer's rectangle and blit paths and through
// triangles only: the two must look the same.
void ExpectFastPathsDrawLikeTriangles(plat::SdlDisplay& display, const std::string& screen) {
    SCOPED_TRACE(screen);
    plat::SdlRenderer& renderer = display.GetRenderer();
    // The fast paths have to be on at the start, or the first capture would be drawn with
    // triangles too and the comparison would pass without testing them.
    ASSERT_TRUE(renderer.FastPaths());
    display.DrawFrame();
    auto fast = renderer.Capture();
    renderer.SetFastPaths(false);
    // No engine frame runs between the two drawings, so animations and layout stand still and a
    // difference can come from the renderer alone.
    display.DrawFrame();
    auto triangles = renderer.Capture();
    // Switched back before the checks below: a failed ASSERT leaves the function at once, and the
    // next comparison requires the fast paths to be on.
    renderer.SetFastPaths(true);
    ASSERT_TRUE(fast && triangles);
    // Edges may land half a pixel apart, leaving stray pixels at rounded corners and small glyphs;
    // colours, pictures and the places of things must be the same.
    auto difference = testing_support::CompareFrames(*fast, *triangles, 24, 1);
    ASSERT_TRUE(difference.sameSize);
    // On a 1280 x 720 frame, 0.003 of the 921,600 pixels is about 2,765: room for stray edge
    // pixels, but not for a displaced button or picture.
    EXPECT_LT(difference.farShare, 0.003);
}

TEST_F(MainSceneTest, ShowsTheBundledChannelsInChildMode) {
    // Ten is the number of channels in the bundled content, so this figure has to follow when a
    // channel is added to it or removed.
    EXPECT_EQ(FindObjectOfType<ChannelsManager>()->GetAll(false).size(), 10u);
    EXPECT_FALSE(ParentAdminModeService::Instance()->IsParentAdmin());
    EXPECT_FALSE(Shown("ParentBar"));
    EXPECT_FALSE(Shown("WebViewCanvas"));
    EXPECT_FALSE(Shown("QuitCountdownCanvas"));
    EXPECT_FALSE(Shown("LimitReachedCanvas"));
    Save("app_main_child.png");
}

TEST_F(MainSceneTest, TheFirstScreenShowsEveryCategoryHeaderWhole) {
    ChannelListView* list = FindObjectOfType<ChannelListView>();
    const Rect view = list->scrollRect->viewport->WorldRect();
    int headers = 0;
    for (const auto& [index, header] : list->VisibleHeaders()) {
        const Rect drawn = static_cast<RectTransform*>(header->GetTransform())->WorldRect();
        // The key of VisibleHeaders is a row number, so it looks up the category whose header is
        // being checked, for the failure message.
        SCOPED_TRACE(list->Rows()[index].category);
        // Heights count from the bottom of the screen: y is the lower edge and y + height the
        // upper one, and both have to lie within the viewport.
        EXPECT_GE(drawn.y, view.y);
        EXPECT_LE(drawn.y + drawn.height, view.y + view.height);
        ++headers;
    }
    // The loop checks just the headers that the list reports as visible. Without this count, a
    // category whose header did not fit at all would go unnoticed.
    EXPECT_EQ(headers, 4);
}

TEST_F(MainSceneTest, TheDefaultPinOpensParentMode) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    EXPECT_FALSE(Shown("PinDoorCanvas"));
    EXPECT_TRUE(Shown("ParentBar"));
    EXPECT_NE(FindObjectOfType<ChannelListView>()->AddItemInstance(), nullptr);
    Save("app_main_parent.png");

    TapNamed("LeaveParentMode");
    EXPECT_FALSE(ParentAdminModeService::Instance()->IsParentAdmin());
}

TEST_F(MainSceneTest, TheBuiltInPinAsksForTheParentsOwnUntilOneIsChosen) {
    // TypePin is used in place of EnterParentMode, which would close the very prompt this test is
    // about.
    TypePin("5870");
    ASSERT_TRUE(engine.RunUntilReal([] { return ParentAdminModeService::Instance()->IsParentAdmin(); }));
    engine.RunFrames(2);
    ASSERT_TRUE(Shown("DefaultPinPrompt"));
    Save("app_default_pin_prompt.png");
    TapNamed("ChangeDefaultPin");
    EXPECT_FALSE(Shown("DefaultPinPrompt"));
    ASSERT_TRUE(Shown("ParentSettingsCanvas"));
    auto* change = FindObjectOfType<PinDoorChangePinUI>();
    // The new PIN is entered and validated twice, the second time as its confirmation. The digits
    // go straight to the component, while the Validate button is tapped.
    for (int entry = 0; entry < 2; ++entry) {
        for (int digit : {2, 4, 6, 8}) change->AppendDigit(digit);
        TapNamed("Validate");
    }
    TapNamed("Close");
    TapNamed("LeaveParentMode");

    // Going through the door again proves that the new PIN was stored, and the two frames after it
    // give the prompt the same time to appear as before.
    TypePin("2468");
    ASSERT_TRUE(engine.RunUntilReal([] { return ParentAdminModeService::Instance()->IsParentAdmin(); }));
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("DefaultPinPrompt")) << "the parent's own PIN asks nothing";
}

TEST_F(MainSceneTest, AWrongPinKeepsChildMode) {
    // The search includes inactive objects, because the door stays hidden until "ParentEntry" is
    // tapped.
    auto* door = FindObjectOfType<PinDoorControllerTMP>(true);
    bool refused = false;
    // The test waits for the refusal itself. Child mode right after the fourth digit would prove
    // nothing, as the door may not have answered yet.
    door->onPinFailure.AddListener([&refused] { refused = true; });
    TypePin("1234");
    Save("app_pin_door.png");
    ASSERT_TRUE(engine.RunUntilReal([&refused] { return refused; }));
    EXPECT_FALSE(ParentAdminModeService::Instance()->IsParentAdmin());
}

TEST_F(MainSceneTest, ParentSettingsStartAndCancelTheQuitCountdown) {
    ASSERT_TRUE(EnterParentMode());
    TapNamed("OpenSettings");
    ASSERT_TRUE(Shown("ParentSettingsCanvas"));
    Save("app_parent_settings.png");

    TapNamed("QuitApp");
    EXPECT_TRUE(Shown("QuitCountdownCanvas"));
    Save("app_quit_countdown.png");
    TapNamed("CancelQuit");
    // Lets time pass after the cancel, so the checks cover what follows the tap and not just the
    // tap.
    engine.Advance(1.5);
    EXPECT_FALSE(Shown("QuitCountdownCanvas"));
    EXPECT_FALSE(Engine::IsQuitRequested());
}

TEST_F(MainSceneTest, FastPathsDrawTheMainScreenAndTheSettingsLikeTriangles) {
    ExpectFastPathsDrawLikeTriangles(*display, "main screen");
    ASSERT_TRUE(EnterParentMode());
    TapNamed("OpenSettings");
    ASSERT_TRUE(Shown("ParentSettingsCanvas"));
    // Lets the settings screen settle before it is drawn twice for the comparison.
    engine.RunFrames(2);
    ExpectFastPathsDrawLikeTriangles(*display, "parent settings");
}

TEST_F(MainSceneTest, WithThePinTurnedOffTheParentEntersWithoutTheDoor) {
    ASSERT_TRUE(EnterParentMode());
    TapNamed("OpenSettings");
    TapNamed("Bypass");
    TapNamed("Close");
    TapNamed("LeaveParentMode");
    ASSERT_FALSE(ParentAdminModeService::Instance()->IsParentAdmin());
    // The two entries replace each other: with the PIN turned off, the button that leads to the
    // door is gone and another one enters directly.
    EXPECT_FALSE(Shown("ParentEntry"));
    TapNamed("ParentEntryWithoutPin");
    EXPECT_TRUE(ParentAdminModeService::Instance()->IsParentAdmin());
    EXPECT_FALSE(Shown("PinDoorCanvas"));
}

TEST_F(MainSceneTest, TheAddTileOpensTheFormWhoseBrowseButtonOpensThePicker) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    SceneObject* tile = FindObjectOfType<ChannelListView>()->AddItemInstance();
    ASSERT_NE(tile, nullptr);
    // The tile's button sits on an object within the tile, so it is looked up there and tapped in
    // place of the tile.
    input.TapObject(tile->GetComponentInChildren<Button>()->GameObject());
    engine.RunFrames(3);
    EXPECT_TRUE(Shown("ChannelFormCanvas"));
    input.TapObject(FindObjectOfType<ChannelFormView>()->nameField->GameObject());
    // A long name with an accent, for the screenshot: it shows how the field copes with text of
    // that length. No check reads it back.
    input.Type("Les animaux de la ferme et de la forêt, en chansons");
    Save("app_channel_form.png");

    TapNamed("Browse");
    ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
    engine.RunFrames(3);
    EXPECT_TRUE(Shown("WebViewCanvas"));
    EXPECT_TRUE(Shown("WebPickerOverlay"));
    Save("app_web_picker.png");
    TapNamed("Back");
    // The picker closes over several frames, so its end is waited for before the form is checked.
    EXPECT_TRUE(engine.RunUntilReal([] { return !Shown("WebPickerOverlay"); }));
    EXPECT_TRUE(Shown("ChannelFormCanvas"));
}

TEST_F(MainSceneTest, TakingThePagesAddressFillsTheFormAndReturnsInOneTapWithTheBounceInsideTheBar) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    SceneObject* tile = FindObjectOfType<ChannelListView>()->AddItemInstance();
    input.TapObject(tile->GetComponentInChildren<Button>()->GameObject());
    engine.RunFrames(3);
    TapNamed("Browse");
    ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
    engine.RunFrames(3);
    ASSERT_TRUE(Shown("WebPickerOverlay"));
    // The parent went on to a channel's page.
    const std::string pageUrl = "https://www.youtube.com/@Numberblocks";
    page->SimulateLoad(pageUrl);
    auto* router = FindObjectOfType<ChannelWebViewRouter>();
    // CopyUrl has to come after the router has taken over this address; tapped earlier, it could
    // hand the form the page the picker opened with.
    ASSERT_TRUE(engine.RunUntilReal([router, pageUrl] { return router->CurrentUrl() == pageUrl; }));
    auto* bar = static_cast<RectTransform*>(Named("WebPickerOverlay")->GetTransform());
    std::vector<RectTransform*> buttons;
    for (const char* name : {"Back", "CopyUrl", "Screenshot"})
        buttons.push_back(static_cast<RectTransform*>(Named(name)->GetTransform()));
    // Every button at the height of its bounce stays inside the bar.
    for (RectTransform* button : buttons) {
        // The scale is set by hand to the bounce's highest value, which freezes the moment when
        // the button is largest; catching it during a real tap would depend on timing.
        float peak = button->GameObject()->GetComponent<BounceButton>()->upScale;
        button->SetLocalScale({peak, peak, 1});
    }
    // One frame with the enlarged buttons before their rectangles are read.
    engine.RunFrames(1);
    const Rect area = bar->WorldRect();
    for (RectTransform* button : buttons) {
        const Rect drawn = button->WorldRect();
        SCOPED_TRACE(button->GameObject()->Name());
        EXPECT_GE(drawn.x, area.x);
        EXPECT_LE(drawn.x + drawn.width, area.x + area.width);
        EXPECT_GE(drawn.y, area.y);
        // Back to normal size, so that the tap below meets the button as the parent would see it.
        button->SetLocalScale({1, 1, 1});
    }

    TapNamed("CopyUrl");
    // TapNamed runs two frames, with no further wait here: one tap has to fill the field, close
    // the picker and bring the form back.
    EXPECT_TRUE(Shown("ChannelFormCanvas"));
    EXPECT_FALSE(Shown("WebPickerOverlay"));
    EXPECT_EQ(FindObjectOfType<ChannelFormView>()->urlField->GetText(), pageUrl);
}

TEST_F(MainSceneTest, TheFormsButtonsAtTheHeightOfTheirBounceStayClearOfEachOther) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    ChannelListItem* first = FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
    input.TapObject(first->editButton->GameObject());
    engine.RunFrames(3);
    ASSERT_TRUE(Shown("ChannelFormCanvas"));
    std::vector<RectTransform*> row;
    // The names have to stand in their order from left to right, because the loop below compares a
    // button with the one that follows it in this list.
    for (const char* name : {"Browse", "Capture", "EditMasks"}) {
        auto* button = static_cast<RectTransform*>(Named(name)->GetTransform());
        float peak = button->GameObject()->GetComponent<BounceButton>()->upScale;
        button->SetLocalScale({peak, peak, 1});
        row.push_back(button);
    }
    engine.RunFrames(1);
    // Three buttons give two pairs. Writing i + 1 < size() also keeps an empty row from wrapping
    // round, which size() - 1 on an unsigned number would do.
    for (size_t i = 0; i + 1 < row.size(); ++i) {
        SCOPED_TRACE(row[i]->GameObject()->Name());
        // The right edge of one button has to stay strictly left of the next one's left edge, with
        // both at the top of their bounce. Touching counts as a failure.
        EXPECT_LT(row[i]->WorldRect().x + row[i]->WorldRect().width, row[i + 1]->WorldRect().x);
    }
    for (RectTransform* button : row) button->SetLocalScale({1, 1, 1});
}

TEST_F(MainSceneTest, TheFormsMaskButtonStartsTheMaskSetUpOverTheChannelsPage) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    ChannelListItem* first = FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
    input.TapObject(first->editButton->GameObject());
    engine.RunFrames(3);
    ASSERT_TRUE(Shown("ChannelFormCanvas"));
    TapNamed("EditMasks");
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("MaskToggles"); }));
    // The masks are set up over the channel's own page: this is the address of the first row,
    // whose form was opened.
    EXPECT_EQ(page->LoadedUrls().back(), "https://www.youtube.com/@Alphablocks");
    Save("app_mask_setup.png");
    TapNamed("ExitEdit");
    EXPECT_TRUE(engine.RunUntilReal([] { return !Shown("MaskToggles"); }));
}

TEST_F(MainSceneTest, AfterSavingAChannelEveryShownRowShowsItsPicture) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    ChannelListView* list = FindObjectOfType<ChannelListView>();
    ChannelListItem* first = list->VisibleItems().begin()->second.Get();
    input.TapObject(first->editButton->GameObject());
    engine.RunFrames(3);
    ASSERT_TRUE(Shown("ChannelFormCanvas"));
    TapNamed("Save");
    ASSERT_TRUE(Shown("ChannelList"));
    // True once no active row still has its loading indicator switched on. Empty and inactive rows
    // are passed over, as they show no picture to wait for.
    auto picturesShown = [list] {
        for (const auto& [index, row] : list->VisibleItems())
            if (row && row->GameObject()->ActiveInHierarchy() && row->loadingIndicator->ActiveSelf())
                return false;
        return true;
    };
    // Pictures load beside the frame loop, so the condition is polled in real time and not checked
    // once after the save.
    EXPECT_TRUE(engine.RunUntilReal(picturesShown));
}

TEST_F(MainSceneLastSecondsTest, TheSpentAllowanceReplacesTheListByTheLimitScreen) {
    EXPECT_TRUE(Shown("ChannelList"));
    EXPECT_FALSE(Shown("LimitReachedCanvas"));
    // The fixture starts the app with 3 seconds left, so 4 seconds take the allowance past its
    // end.
    engine.Advance(4);
    EXPECT_TRUE(Shown("LimitReachedCanvas"));
    EXPECT_FALSE(Shown("ChannelList"));
    Save("app_limit_reached.png");

    // A parent gets past it through the PIN door and gives the time back in the settings.
    TapNamed("LimitParentEntry");
    // TypePin cannot be used here, as it begins with "ParentEntry"; the limit screen has an entry
    // of its own, tapped above.
    for (char digit : std::string("5870")) TapNamed(std::string("Key") + digit);
    ASSERT_TRUE(engine.RunUntilReal([] { return ParentAdminModeService::Instance()->IsParentAdmin(); }));
    engine.RunFrames(2);
    // The built-in PIN is still in use, so its prompt lies over the screen and has to be put off
    // before the settings can be reached.
    TapNamed("PinLater");
    EXPECT_FALSE(Shown("LimitParentEntry"));
    EXPECT_TRUE(Shown("LimitLeaveParentMode")) << "parent mode always shows its way out";
    TapNamed("LimitOpenSettings");
    ASSERT_TRUE(Shown("ParentSettingsCanvas"));
    // Giving the time back is enough by itself: the limit screen goes and the list returns while
    // parent mode is still on.
    TapNamed("Reset");
    EXPECT_FALSE(Shown("LimitReachedCanvas"));
    EXPECT_TRUE(Shown("ChannelList"));
}

// Parent mode that ends by itself on the limit screen (a parent who walked away) closes the settings:
// the child is left with the limit screen and its PIN door only.
TEST_F(MainSceneLastSecondsTest, ParentModeEndingOnTheLimitScreenLeavesNoSettingsOpen) {
    engine.Advance(4);
    ASSERT_TRUE(Shown("LimitReachedCanvas"));
    TapNamed("LimitParentEntry");
    for (char digit : std::string("5870")) TapNamed(std::string("Key") + digit);
    ASSERT_TRUE(engine.RunUntilReal([] { return ParentAdminModeService::Instance()->IsParentAdmin(); }));
    engine.RunFrames(2);
    TapNamed("PinLater");
    TapNamed("LimitOpenSettings");
    // Opens a second panel over the settings, so that the test shows both of them closing and not
    // just the one underneath.
    TapNamed("OpenWeekdays");
    ASSERT_TRUE(Shown("ParentSettingsCanvas") && Shown("WeekdayAllowanceCanvas"));

    // Ends the mode through the service, as no button is tapped when it ends by itself. The
    // screens have to react to the change of mode and not to a tap.
    ParentAdminModeService::Instance()->Exit();
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("ParentSettingsCanvas"));
    EXPECT_FALSE(Shown("WeekdayAllowanceCanvas"));
    EXPECT_FALSE(Shown("LimitOpenSettings"));
    EXPECT_FALSE(Shown("LimitLeaveParentMode"));
    // The entry comes back as the parent's own buttons go, so the PIN door can still be reached
    // from the limit screen.
    EXPECT_TRUE(Shown("LimitParentEntry"));
    EXPECT_TRUE(Shown("LimitReachedCanvas"));
}

// Whether a toast (or any shown label) reads `text`.
bool ShownText(const std::string& text) {
    // The whole text has to match, and the label has to be visible through its parents too: a
    // toast that has been hidden but still holds its text does not count.
    for (Text* label : FindObjectsOfType<Text>())
        if (label->GameObject()->ActiveInHierarchy() && label->GetText() == text) return true;
    return false;
}

TEST_F(MainSceneLastMinutesTest, ARingShowsTheTimeLeftAndToastsTellTheLastFiveMinutesThenTheLastOne) {
    SceneObject* ring = Named("TimeLeft");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->ActiveInHierarchy());
    // The whole allowance is 30 x 60 = 1800 seconds, so 362 left is a fraction of about 0.201. The
    // tolerance of 0.002 is 3.6 seconds, which covers the time spent while the scene starts.
    EXPECT_NEAR(ring->GetComponent<ProgressRingUI>()->Fraction(), 362.0f / 1800, 0.002f);
    // The ring's top (its arc starts at twelve o'clock) in the ring's colour, its empty part in the
    // track's.
    Rect area = static_cast<RectTransform*>(ring->GetTransform())->WorldRect();
    // Two pixels right of the centre and three below the top edge, so the sample lies just after
    // the start of the arc. With 0.201 of the circle filled, about 72 degrees, the arc ends before
    // it reaches the leftmost point, which the next sample takes.
    Rgba8 top = PixelAt({area.Center().x + 2, area.y + area.height - 3});
    Rgba8 left = PixelAt({area.x + 3, area.Center().y});
    // The colours are told apart by how far blue exceeds red, more than 60 in the arc and less
    // than 40 in the track, so small changes of shade do not break the test.
    EXPECT_GT(top.b, top.r + 60) << int(top.r) << "," << int(top.g) << "," << int(top.b);
    EXPECT_LT(left.b, left.r + 40) << int(left.r) << "," << int(left.g) << "," << int(left.b);
    Save("app_time_left.png");

    EXPECT_FALSE(ShownText("Plus que 5 minutes !"));
    // 362 - 63 = 299 seconds: just under the five minutes. The check before this step was made
    // above them.
    engine.Advance(63);
    EXPECT_TRUE(ShownText("Plus que 5 minutes !"));
    // Ten seconds later, at about 289 left, the toast has gone and has not been shown again,
    // although the time is still under five minutes.
    engine.Advance(10);
    EXPECT_FALSE(ShownText("Plus que 5 minutes !")) << "told once";
    // 289 - 228 = 61 seconds: one above the last minute, so its toast must not be there yet. The 3
    // seconds that follow bring it to 58.
    engine.Advance(228);
    EXPECT_FALSE(ShownText("Plus qu’une minute !"));
    engine.Advance(3);
    EXPECT_TRUE(ShownText("Plus qu’une minute !"));

    // An open page's toolbar has its own ring.
    ChannelListItem* first = FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
    input.TapObject(first->mainButton->GameObject());
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("WebViewCanvas"); }));
    // Two objects are called "TimeLeft", and Named returns the first it meets, so the page's ring
    // is looked up under its own toolbar.
    SceneObject* pageRing = Named("Toolbar")->GetTransform()->Find("TimeLeft")->GameObject();
    EXPECT_TRUE(engine.RunUntilReal([pageRing] { return pageRing->ActiveInHierarchy(); }));
    Save("app_time_left_page.png");
    // The page has to be closed before parent mode is entered, as the way to the PIN door starts
    // from the main screen.
    TapNamed("CloseButton");
    ASSERT_TRUE(engine.RunUntilReal([] { return !Shown("WebViewCanvas"); }));

    // Parent mode stops the count: no ring.
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(2);
    EXPECT_FALSE(Named("TimeLeft")->ActiveSelf());
}

TEST_F(MainSceneTest, ATappedChannelOpensInTheWebViewUntilClosed) {
    ChannelListView* list = FindObjectOfType<ChannelListView>();
    ChannelListItem* first = list->VisibleItems().begin()->second.Get();
    input.TapObject(first->mainButton->GameObject());
    ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
    EXPECT_TRUE(Shown("WebViewCanvas"));
    EXPECT_EQ(page->LoadedUrls().back(), "https://www.youtube.com/@Alphablocks");
    // The video services' rules are listed on the router: a Vimeo page becomes its player.
    auto* router = FindObjectOfType<ChannelWebViewRouter>();
    // The count follows the list of rules on the router and changes with it. The Vimeo page below
    // tries one of them.
    EXPECT_EQ(router->ActiveRules().size(), 4u);
    ChannelItem vimeo;
    vimeo.url = "https://vimeo.com/1084537";
    // Raises the list's own click event with a channel that has no row, so the address takes the
    // same way as one from a tapped row.
    list->onChannelClicked.Invoke(std::make_shared<ChannelItem>(vimeo));
    // LoadedUrls already holds the first channel's address, so waiting for it to be non-empty
    // would end at once; the wait is for a last address that differs.
    ASSERT_TRUE(engine.RunUntilReal(
        [this] { return page->LoadedUrls().back() != "https://www.youtube.com/@Alphablocks"; }));
    // rfind with position 0 tests for a prefix: whatever the rule adds after the video's number is
    // left open.
    EXPECT_EQ(page->LoadedUrls().back().rfind("https://player.vimeo.com/video/1084537", 0), 0u)
        << page->LoadedUrls().back();

    TapNamed("CloseButton");
    EXPECT_TRUE(engine.RunUntilReal([] { return !Shown("WebViewCanvas"); }));
}

// Builds a scene with the builders at `first` and `first + 1` swapped; the error that stopped it, if any.
std::string BuildWithSwappedBuilders(testing_support::EngineHarness& engine, size_t first) {
    // A copy, so the swap does not reach the order that the app and the other tests use. The
    // caller keeps first + 1 within the list.
    std::vector<MainSceneBuilder> swapped = MainSceneBuilders();
    std::swap(swapped[first], swapped[first + 1]);
    std::string error;
    engine.LoadScene("Swapped", [&](Scene&) {
        // Fresh parts for this scene: a part left from an earlier build would hide that its
        // builder has not run yet.
        MainSceneParts parts;
        try {
            // The first builder that lacks a part throws, and the ones after it are not run. Since
            // std::logic_error alone is caught, an exception of another kind is not turned into a
            // message.
            for (const MainSceneBuilder& builder : swapped) builder.build(parts);
        } catch (const std::logic_error& e) {
            error = e.what();
        }
    });
    return error;
}

// Either the two do not depend on each other and the scene is built, or the one moved up stops with
// an error naming it and what it lacks, never a null dereference.
TEST_F(MainSceneTest, SwappedBuildersEitherBuildOrNameTheMissingPart) {
    const std::vector<MainSceneBuilder>& order = MainSceneBuilders();
    // Tries the swap of each pair of neighbours: with n builders there are n - 1 scenes, built one
    // after the other in the same engine.
    for (size_t first = 0; first + 1 < order.size(); ++first) {
        SCOPED_TRACE(std::string(order[first].name) + " <-> " + order[first + 1].name);
        const std::string error = BuildWithSwappedBuilders(engine, first);
        if (!error.empty()) {
            // After the swap, the builder from first + 1 runs one place early, so it is the one
            // that the message has to begin with. An empty error means that the scene was built.
            EXPECT_EQ(error.rfind(std::string("[MainScene] ") + order[first + 1].name + " needs ", 0), 0u)
                << error;
        }
    }
}

TEST_F(MainSceneTest, DeviceControlsBeforeTheParentEntryNameThePartsTheEntryFills) {
    const std::vector<MainSceneBuilder>& order = MainSceneBuilders();
    // Looks the builder up by name, so adding others before it does not upset the test.
    size_t entry = 0;
    while (std::string(order[entry].name) != "BuildParentEntry") ++entry;
    // The helper swaps neighbours, so the two builders have to follow one another for the swap to
    // put the controls before the entry.
    ASSERT_EQ(std::string(order[entry + 1].name), "BuildDeviceControls");
    // The message is compared whole: it lists the lacking parts by name, in this order. An empty
    // string here would mean that the controls had been built without them.
    EXPECT_EQ(BuildWithSwappedBuilders(engine, entry),
              "[MainScene] BuildDeviceControls needs pinDoor, settingsCanvas, screenTimeSection, quitSection "
              "from an earlier builder: check the order in BuildMainScene");
}

}  // namespace

// "Supprimer" asks first and says what it will do: "Annuler" keeps the channel as it is; on a bundled
// channel the parent edited, the question and the toast say it goes back to the original.
TEST_F(MainSceneTest, DeleteAsksFirstAndAnEditedBundledChannelGoesBackToTheOriginal) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    ChannelListView* list = FindObjectOfType<ChannelListView>();
    const std::string id = list->VisibleItems().begin()->second->Data()->id;
    const std::string name = ChannelsManager::Instance()->GetById(id)->name;
    // The edit is made on a copy and handed to AddOrUpdate, so the item that GetById returned is
    // not changed behind the manager's back.
    auto edited = std::make_shared<ChannelItem>(*ChannelsManager::Instance()->GetById(id));
    edited->name = "Ma version";
    ChannelsManager::Instance()->AddOrUpdate(edited);
    list->RefreshData();
    engine.RunFrames(3);
    // Looks for the row by its id at each call, as the list may have given the channel another row
    // since the last one. If the row is not visible nothing is tapped, and the check of the canvas
    // that follows fails.
    auto tapDelete = [&] {
        for (const auto& [index, row] : list->VisibleItems())
            if (row && row->Data() && row->Data()->id == id) input.TapObject(row->deleteButton->GameObject());
        engine.RunFrames(2);
    };
    auto question = [] { return Named("DeleteQuestion")->GetComponentInChildren<Text>()->GetText(); };

    tapDelete();
    ASSERT_TRUE(Shown("DeleteConfirmCanvas"));
    EXPECT_EQ(
        question(),
        "Supprimer tes changements de “Ma version” ?\nLa chaîne reviendra telle qu’elle était à l’origine.");
    Save("app_delete_confirmation.png");
    TapNamed("CancelDelete");
    EXPECT_FALSE(Shown("DeleteConfirmCanvas"));
    EXPECT_EQ(ChannelsManager::Instance()->GetById(id)->name, "Ma version") << "cancel changes nothing";

    // Asks again from the start: the cancelled question has left nothing behind, and the edited
    // name is still in place for this one.
    tapDelete();
    TapNamed("ConfirmDelete");
    EXPECT_FALSE(Shown("DeleteConfirmCanvas"));
    // The channel is still in the catalogue under the same id, now with the name read before the
    // edit: deleting took away the parent's changes and not the channel.
    EXPECT_EQ(ChannelsManager::Instance()->GetById(id)->name, name);
    // The toast names the channel as the parent knew it, with the edited name, although the
    // catalogue already holds the original one.
    EXPECT_TRUE(ShownText("“Ma version” est revenue telle qu’elle était à l’origine."))
        << "the toast says so";
}
