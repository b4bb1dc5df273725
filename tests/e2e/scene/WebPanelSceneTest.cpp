// The web panel of the main scene as a child and a parent meet it: the loading cover of a tapped
// channel, the calm panel of a page that failed (retry, back to the channels), and after the
// parent's picker and mask set-up the child's page still takes taps and closes; the limit and the night
// screen close an open page, silenced.
#include <gtest/gtest.h>

#include "MainSceneFixture.h"
#include "browse/ChannelListItem.h"
#include "device/BedtimeGuard.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "i18n/TranslationManager.h"
#include "notify/NotificationCenter.h"
#include "notify/NotificationManager.h"
#include "platform/device/TrustedClock.h"
#include "platform/webview/WebViewSettings.h"
#include "webview/ChannelWebViewRouter.h"

using scene_tests::MainSceneTest;
using namespace eng;

namespace {

// Whether a tap at the middle of the object reaches it (or one of its children) first.
bool TapReaches(const std::string& name) {
    SceneObject* object = MainSceneTest::Named(name);
    if (!object || !object->ActiveInHierarchy()) return false;
    const std::vector<RaycastResult> hits =
        EventSystem::Current()->RaycastAll(testing_support::UiInput::CenterOf(object));
    if (hits.empty()) return false;
    for (Transform* t = hits.front().gameObject->GetTransform(); t; t = t->Parent())
        if (t->GameObject() == object) return true;
    return false;
}

class WebPanelSceneTest : public MainSceneTest {
protected:
    ChannelListItem* FirstRow() {
        return FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
    }
    // Taps the first channel and runs until its page is asked for.
    void TapFirstChannel() {
        page->ClearRecords();
        input.TapObject(FirstRow()->mainButton->GameObject());
        ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
    }
    void OpenFirstChannel() {
        TapFirstChannel();
        page->SimulateLoad(page->LoadedUrls().back());
        page->SimulateFirstFrame();
        engine.RunFrames(3);
    }
    Rgba8 PixelAtMiddleOf(const std::string& name, Vector2 offset = {}) {
        return PixelAt(testing_support::UiInput::CenterOf(Named(name)) + offset);
    }
};

TEST_F(WebPanelSceneTest, AfterThePickerAndTheMaskSetUpTheChildsPageStillCloses) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    input.TapObject(FirstRow()->editButton->GameObject());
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
    // The page is silenced behind the hidden panel.
    EXPECT_TRUE(engine.RunUntilReal([&] { return engine.log().ContainsSubstring("Panel hidden"); }));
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

TEST_F(WebPanelSceneTest, ATappedChannelShowsItsPictureAndNameUntilThePagesFirstFrame) {
    const std::string name = FirstRow()->Data()->name;
    TapFirstChannel();
    ASSERT_TRUE(Shown("LoadingCover"));
    EXPECT_EQ(Named("ChannelName")->GetComponentInChildren<Text>()->GetText(), name);
    auto* picture = Named("Picture")->GetComponent<RawImage>();
    ASSERT_TRUE(engine.RunUntilReal([picture] { return picture->GetTexture() != nullptr; }));
    // The page has started but shows nothing yet: the cover stays, not a white box.
    page->SimulateProgress(0);
    page->SimulateUrlChange(page->LoadedUrls().back());
    engine.RunFrames(3);
    EXPECT_TRUE(Shown("LoadingCover"));
    const Rgba8 behindName = PixelAtMiddleOf("ChannelName", {300, 0});
    EXPECT_GT(behindName.r, 230);
    EXPECT_LT(behindName.b, 240) << "the app's warm background, not the page's white";
    Save("app_web_loading.png");

    page->SimulateFirstFrame();
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("LoadingCover"));
}

TEST_F(WebPanelSceneTest, APageThatEndsWithoutAFrameStillTakesTheCoverAway) {
    TapFirstChannel();
    page->SimulateLoad(page->LoadedUrls().back());
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("LoadingCover"));
}

TEST_F(WebPanelSceneTest, AFailedPageShowsTheCalmPanelWhoseButtonsRetryAndGoBack) {
    TapFirstChannel();
    const std::string address = page->LoadedUrls().back();
    page->SimulateLoadFailure(address);
    engine.Advance(2);
    EXPECT_FALSE(Shown("LoadingCover"));
    ASSERT_TRUE(Shown("LoadFailedPanel"));
    // The browser's error page loads itself again now and then: the panel stays.
    page->SimulateProgress(0);
    engine.RunFrames(2);
    page->SimulateProgress(1);
    engine.RunFrames(2);
    ASSERT_TRUE(Shown("LoadFailedPanel"));
    EXPECT_TRUE(TapReaches("RetryButton"));
    EXPECT_FALSE(Shown("Loading")) << "the loading line ends";
    EXPECT_EQ(page->LoadedUrls(), std::vector<std::string>{address}) << "the error page is not reloaded";
    const Rgba8 retry = PixelAtMiddleOf("RetryButton", {0, 50});
    EXPECT_LT(retry.r, 140);
    EXPECT_GT(retry.g, 150);
    Save("app_web_failed.png");

    TapNamed("RetryButton");
    ASSERT_TRUE(engine.RunUntilReal([this] { return page->LoadedUrls().size() == 2; }));
    EXPECT_EQ(page->LoadedUrls().back(), address);
    EXPECT_FALSE(Shown("LoadFailedPanel"));
    auto hint = [] {
        return Named("LoadFailedPanel")
            ->GetTransform()
            ->Find("Hint")
            ->GetComponentInChildren<Text>(true)
            ->GetText();
    };
    EXPECT_EQ(hint(), "Vérifie la connexion.");
    page->SimulateLoadFailure(address);
    engine.RunFrames(2);
    ASSERT_TRUE(Shown("LoadFailedPanel"));
    EXPECT_EQ(hint(), "Essai n° 2 : toujours impossible. Vérifie la connexion.")
        << "a retry that fails at once still shows that it was tried";

    TapNamed("BackToChannels");
    EXPECT_TRUE(engine.RunUntilReal([] { return !Shown("WebViewCanvas"); }));
    EXPECT_TRUE(Shown("ChannelList"));
    // The next channel opens without the old panel.
    OpenFirstChannel();
    EXPECT_FALSE(Shown("LoadFailedPanel"));
    page->SimulateLoadFailure(page->LoadedUrls().back());
    engine.RunFrames(2);
    EXPECT_EQ(hint(), "Vérifie la connexion.") << "a new page's failure counts from one";
}

// An address typed in the picker, or the error page's own reload, loads a page the router did not
// start: once that page is there, the panel makes way for it.
TEST_F(WebPanelSceneTest, APageReachedFromTheErrorPageTakesThePanelAway) {
    TapFirstChannel();
    page->SimulateLoadFailure(page->LoadedUrls().back());
    engine.RunFrames(2);
    ASSERT_TRUE(Shown("LoadFailedPanel"));
    // As the browser tells it: the load starts while the error page is still there.
    page->SimulateProgress(0);
    page->SimulateUrlChange("http://127.0.0.1:8080/");
    page->SimulateProgress(1);
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("LoadFailedPanel"));
}

TEST_F(WebPanelSceneTest, TheMaskSetUpStaysWithinReachOverAPageThatFailed) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    input.TapObject(FirstRow()->editButton->GameObject());
    engine.RunFrames(3);
    TapNamed("EditMasks");
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("MaskToggles"); }));
    page->SimulateLoadFailure(page->LoadedUrls().back());
    engine.RunFrames(2);
    ASSERT_TRUE(Shown("LoadFailedPanel"));
    EXPECT_TRUE(TapReaches("ExitEdit"));
    EXPECT_TRUE(TapReaches("TopToggle"));
}

TEST_F(WebPanelSceneTest, TheBrowserIsToldTheAppsLanguage) {
    EXPECT_EQ(plat::WebViewSettings::Language(), "fr");
    Velmora::I18n::TranslationManager::Instance()->SetLanguage("en", true);
    EXPECT_EQ(plat::WebViewSettings::Language(), "en");
}

using scene_tests::MainSceneLastSecondsTest;

// Opens the first channel and shows its page.
void OpenFirstChannelPage(testing_support::UiInput& input, testing_support::EngineHarness& engine,
                          plat::FakeWebPage& page) {
    ChannelListItem* first = FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
    input.TapObject(first->mainButton->GameObject());
    ASSERT_TRUE(engine.RunUntilReal([&] { return !page.LoadedUrls().empty(); }));
    page.SimulateLoad(page.LoadedUrls().back());
    page.SimulateFirstFrame();
    ASSERT_TRUE(MainSceneTest::Shown("WebViewCanvas"));
    page.ClearRecords();
}

// The page was silenced, then closed as "✕ Mes chaînes" closes it.
void ExpectSilencedAndClosed(testing_support::EngineHarness& engine, const plat::FakeWebPage& page) {
    ASSERT_FALSE(page.ScriptsRun().empty()) << "the page was not silenced";
    EXPECT_NE(page.ScriptsRun().front().find("m.pause();m.src=''"), std::string::npos)
        << page.ScriptsRun().front();
    ASSERT_TRUE(engine.RunUntilReal([] { return !MainSceneTest::Shown("WebViewCanvas"); }));
    EXPECT_TRUE(engine.RunUntilReal([&] {
        return engine.log().Contains("[Router] ResetToHomeAndHideAsync → Panel hidden (audio off).");
    }));
}

TEST_F(MainSceneLastSecondsTest, TheAllowanceSpentWhileAPagePlaysSilencesAndClosesIt) {
    OpenFirstChannelPage(input, engine, *page);
    engine.Advance(4);
    ASSERT_TRUE(Shown("LimitReachedCanvas"));
    ExpectSilencedAndClosed(engine, *page);
    // The limit screen alone is on screen: its night blue where the page was.
    const Rgba8 middle = PixelAt({scene_tests::WIDTH / 2.0f, scene_tests::HEIGHT / 2.0f - 150});
    EXPECT_LT(middle.r, 90);
    EXPECT_GT(middle.b, 90);
    Save("app_limit_over_page.png");
}

// Bedtime from 20:00 to 07:00, the app started on a hand-set clock ten seconds before.
class MainSceneBedtimeTest : public MainSceneTest {
protected:
    void PrepareStore() override {
        singletons.UseClock(clock);
        plat::TrustedClock::Restart();
        clock->SetLocalTime(19, 59, 50);
        BedtimeHours{true, 20 * 60, 7 * 60}.Store(plat::Prefs::Instance(), "");
    }
    std::shared_ptr<plat::ManualDeviceClock> clock = std::make_shared<plat::ManualDeviceClock>();
};

// The scene's guard tells when the night screen comes and goes; its coming closes the page.
TEST_F(MainSceneBedtimeTest, BedtimeWhileAPagePlaysSilencesAndClosesItUnderTheNightScreen) {
    auto* guard = FindObjectOfType<BedtimeGuard>();
    ASSERT_NE(guard, nullptr);
    std::vector<bool> told;
    guard->OnNightScreenChanged.AddListener([&](bool shown) { told.push_back(shown); });
    OpenFirstChannelPage(input, engine, *page);
    EXPECT_FALSE(Shown("NightCanvas"));

    clock->Pass(15);
    engine.Advance(2);
    ASSERT_TRUE(Shown("NightCanvas"));
    EXPECT_TRUE(guard->IsNightScreenShown());
    ExpectSilencedAndClosed(engine, *page);
    Save("app_night_over_page.png");

    guard->SetEnabled(false);
    EXPECT_FALSE(Shown("NightCanvas"));
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace

// A toast raised over the channel list and over an open page starts below the bar at the top, and
// the bar's buttons look the same with the toast up.
TEST_F(WebPanelSceneTest, ToastsLieBelowTheTopBarsAndLeaveTheirButtonsUncovered) {
    const auto checkBelow = [this](const std::string& bar, const std::string& button) {
        SCOPED_TRACE(bar);
        const Rgba8 before = PixelAtMiddleOf(button);
        NotificationCenter::Info("Chaîne enregistrée", "Une ligne de message sous le titre");
        engine.RunFrames(3);
        auto* manager = FindObjectOfType<NotificationManager>();
        ASSERT_EQ(manager->ActiveToasts().size(), 1u);
        const Rect toast =
            static_cast<RectTransform*>(manager->ActiveToasts().front()->GetTransform())->WorldRect();
        const Rect barRect = static_cast<RectTransform*>(Named(bar)->GetTransform())->WorldRect();
        EXPECT_LE(toast.YMax(), barRect.YMin());
        EXPECT_GT(toast.height, 0);
        EXPECT_EQ(PixelAtMiddleOf(button), before);
        engine.Advance(5);
        EXPECT_TRUE(manager->ActiveToasts().empty());
    };
    checkBelow("TopBar", "ParentEntry");
    OpenFirstChannel();
    checkBelow("Toolbar", "CloseButton");
}
