// The controls that talk to the page directly, on fake pages: the URL field binder (silent
// following, debounced navigation, normalisation), the URL label and the stand-alone home button set.
#include <gtest/gtest.h>

#include "RouterTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "webview/WebViewHomeButton.h"
#include "webview/WebViewUrlBinder.h"
#include "webview/WebViewUrlDisplay.h"

using namespace eng;

namespace {

// RouterFixture hands out `page` to every web view; this scene has no router.
class PageControlsFixture : public RouterFixture {
protected:
    // The control is configured inside the scene callback, before BuildScene runs its frames, so
    // the control has its fields by the time a test looks at it. Pass with2D or with3D as false to
    // leave that web view out; its pointer then stays null.
    template <class Control>
    Control& BuildWith(const std::function<void(Control&)>& configure, bool with2D = true,
                       bool with3D = false) {
        // Filled by the nested callback through a reference capture. The dereference at the end
        // relies on BuildScene having called addControl before it returns.
        Control* control = nullptr;
        BuildScene(with2D, with3D, [&](SceneObject& object) {
            control = object.AddComponent<Control>();
            configure(*control);
        });
        return *control;
    }

    // The controls' scene; `addControl` puts the control under test on its object.
    void BuildScene(bool with2D, bool with3D, const std::function<void(SceneObject&)>& addControl) {
        // The widgets are created in a fixed order, with the control under test last. When its
        // configure callback copies members such as webView2D or field, they already point at
        // objects in this scene.
        engine.LoadScene("PageControls", [&](Scene&) {
            auto* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
            canvas->AddComponent<Canvas>();
            auto child = [canvas](const char* name) {
                return SceneObject::CreateWith<RectTransform>(name, canvas->GetTransform());
            };
            if (with2D) webView2D = child("WebView")->AddComponent<plat::CanvasWebView>();
            if (with3D) webView3D = SceneObject::Create("WebView3D")->AddComponent<plat::WebView3D>();
            auto* fieldObject = child("UrlField");
            field = fieldObject->AddComponent<InputField>();
            // The input field gets its own Text child here, because the tests read and write the
            // field's text and caret.
            field->textComponent = SceneObject::CreateWith<RectTransform>("Text", fieldObject->GetTransform())
                                       ->AddComponent<Text>();
            label = child("UrlLabel")->AddComponent<Text>();
            home = child("Home")->AddComponent<Button>();
            back = child("Back")->AddComponent<Button>();
            forward = child("Forward")->AddComponent<Button>();
            reload = child("Reload")->AddComponent<Button>();
            addControl(*child("Control"));
        });
        // Tests check results straight after building, such as the first address shown or the home
        // page loaded at start, so the controls get a few frames to run first.
        engine.RunFrames(3);
    }

    // The defaults are written first and `configure` runs last, so a test can override one of
    // them, for example by setting webView2D back to null.
    WebViewUrlBinder& BuildBinder(const std::function<void(WebViewUrlBinder&)>& configure = {}) {
        return BuildWith<WebViewUrlBinder>([&](WebViewUrlBinder& binder) {
            binder.webView2D = webView2D;
            binder.urlField = field;
            binder.navigateFromField = true;
            if (configure) configure(binder);
        });
    }

    WebViewHomeButton& BuildHomeSet(const std::function<void(WebViewHomeButton&)>& configure = {}) {
        return BuildWith<WebViewHomeButton>([&](WebViewHomeButton& set) {
            set.canvasWebView = webView2D;
            set.homeButton = home;
            set.backButton = back;
            set.forwardButton = forward;
            set.reloadButton = reload;
            set.homeUrl = "home.example/start";
            if (configure) configure(set);
        });
    }

    // Plain pointers into the current scene, filled by BuildScene. The two web views depend on its
    // flags, so a test without one must not dereference its pointer.
    plat::CanvasWebView* webView2D = nullptr;
    plat::WebView3D* webView3D = nullptr;
    InputField* field = nullptr;
    Text* label = nullptr;
    Button* home = nullptr;
    Button* back = nullptr;
    Button* forward = nullptr;
    Button* reload = nullptr;
};

// --- URL binder ------------------------------------------------------------------------------------

struct NormalizeCase {
    const char* typed;
    const char* expected;
};

class UrlNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(UrlNormalize, HostLikeTextGetsHttpsAndOtherTextIsKept) {
    EXPECT_EQ(WebViewUrlBinder::NormalizeUrl(GetParam().typed), GetParam().expected);
}

// Outer spaces are trimmed first. Text gets https when the part before the first slash has a dot
// with something on both sides and no space: "example.com/a b" qualifies, "cute kittens.gif",
// ".com" and "com./x.y" do not. An existing scheme is kept in any letter case, and may contain
// digits and underscores. "a-b.c" before "://" does not count as a scheme, so that text is treated
// as a host.
INSTANTIATE_TEST_SUITE_P(Texts, UrlNormalize,
                         ::testing::Values(NormalizeCase{"", ""}, NormalizeCase{"   ", ""},
                                           NormalizeCase{"  example.com  ", "https://example.com"},
                                           NormalizeCase{"example.com/a b", "https://example.com/a b"},
                                           NormalizeCase{"HTTP://Example.com", "HTTP://Example.com"},
                                           NormalizeCase{"ftp://files.example", "ftp://files.example"},
                                           NormalizeCase{"kittens", "kittens"},
                                           NormalizeCase{"cute kittens.gif", "cute kittens.gif"},
                                           NormalizeCase{"/local.html", "/local.html"},
                                           NormalizeCase{"a.b", "https://a.b"}, NormalizeCase{".com", ".com"},
                                           NormalizeCase{"com.", "com."},
                                           NormalizeCase{"com./x.y", "com./x.y"},
                                           NormalizeCase{"my_app2://open", "my_app2://open"},
                                           NormalizeCase{"://x.y", "://x.y"},
                                           NormalizeCase{"a-b.c://x", "https://a-b.c://x"}));

TEST(UrlNormalizeLong, TensOfThousandsOfCharactersAreReadInOnePass) {
    // The deciding character sits behind 40000 others in each text: the dot of a host, the "://"
    // of a scheme, the space that rules out a host. Matching that recurses or backtracks per
    // character could run out of stack or time on such input.
    const std::string host = std::string(40000, 'a') + ".example";
    EXPECT_EQ(WebViewUrlBinder::NormalizeUrl(host), "https://" + host);
    const std::string scheme = std::string(40000, 'b') + "://x";
    EXPECT_EQ(WebViewUrlBinder::NormalizeUrl(scheme), scheme);
    const std::string words = std::string(40000, 'c') + " d.e";
    EXPECT_EQ(WebViewUrlBinder::NormalizeUrl(words), words);
}

TEST_F(PageControlsFixture, FieldFollowsThePageSilently) {
    // The address is set before the binder exists, so the first expectation covers the initial
    // copy into the field and not a change event.
    page->SetUrl("https://start.example/");
    BuildBinder();
    EXPECT_EQ(field->GetText(), "https://start.example/");
    page->SimulateUrlChange("https://moved.example/");
    EXPECT_EQ(field->GetText(), "https://moved.example/");
    // The caret is expected after the last character once the page has replaced the text.
    EXPECT_EQ(field->CaretPosition(), static_cast<int>(field->GetText().size()));
    // Two seconds is well past the quiet time, so a load started by the field's own update would
    // have shown up by now.
    engine.Advance(2);
    EXPECT_TRUE(page->LoadedUrls().empty());
    // The browser's error page (reloading itself while the parent types) is not the page's address.
    page->SimulateUrlChange("chrome-error://chromewebdata/");
    EXPECT_EQ(field->GetText(), "https://moved.example/");
}

TEST_F(PageControlsFixture, OnlyTheValuePresentAfterTheQuietTimeIsLoaded) {
    BuildBinder();
    field->SetText("kit");
    // Each edit restarts the wait. The second edit comes at 0.3 s; at 0.8 s only 0.5 s have passed
    // since then and nothing is loaded, although "kit" is 0.8 s old. At 1.0 s the wait is over,
    // which puts the quiet time between 0.5 and 0.7 s.
    engine.Advance(0.3);
    field->SetText("kittens");
    engine.Advance(0.5);
    EXPECT_TRUE(page->LoadedUrls().empty());
    engine.Advance(0.2);
    // A word without a dot is loaded as typed: it does not become a search.
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"kittens"}));
}

TEST_F(PageControlsFixture, PageChangeWhileTypingStartsNoNavigation) {
    BuildBinder();
    field->SetText("example");
    engine.Advance(0.3);
    // The page moves while "example" is still waiting. The single entry expected below shows that
    // the new address neither replaces the waiting value nor adds a load of its own.
    page->SimulateUrlChange("https://page.example/");
    engine.Advance(1);
    // The typed value is still the one navigated to; the page's own change did not restart anything.
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"example"}));
}

TEST_F(PageControlsFixture, TypedHostIsNormalisedAndTheShownPageIsNotReloaded) {
    BuildBinder();
    page->SetUrl("https://same.example");
    field->SetText("same.example");
    engine.Advance(1);
    EXPECT_TRUE(page->LoadedUrls().empty());
    field->SetText(" other.example/x ");
    engine.Advance(1);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://other.example/x"}));
}

TEST_F(PageControlsFixture, TypedAddressOverTheLimitIsNotLoaded) {
    auto& binder = BuildBinder();
    const std::string start = "https://a.example/";
    // The prefix is 18 bytes, so with a limit of 8192 this adds 8174 letters and the address lands
    // exactly on the limit.
    const std::string longest =
        start + std::string(WebViewUrlBinder::MAX_TYPED_URL_BYTES - start.size(), 'p');
    field->SetText(longest.substr(std::string("https://").size()));
    engine.Advance(1);
    EXPECT_EQ(page->LoadedUrls(), std::vector<std::string>{longest});

    // One byte more, 8193, is refused. The delayed navigation and the explicit push below both go
    // through the check, so two warnings are expected while the load count stays at one.
    field->SetText(longest + "q");
    engine.Advance(1);
    binder.PushNowToWebView();
    EXPECT_EQ(page->LoadedUrls().size(), 1u);
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Warning), 2u);
    EXPECT_TRUE(engine.log().Contains(
        "[WebViewUrlBinder] Adresse trop longue, non chargée (8193 octets, au plus 8192)."));
}

TEST_F(PageControlsFixture, WithoutNavigateFromFieldTypingDoesNothingButPushLoads) {
    auto& binder = BuildBinder([](WebViewUrlBinder& b) { b.navigateFromField = false; });
    field->SetText("example.org");
    engine.Advance(1);
    EXPECT_TRUE(page->LoadedUrls().empty());
    binder.PushNowToWebView();  // no normalisation without navigateFromField
    // Blank text is not loaded, so the second push adds nothing to the list. Setting it without
    // notification keeps the field's change event out of the test.
    field->SetTextWithoutNotify("  ");
    binder.PushNowToWebView();
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"example.org"}));
}

TEST_F(PageControlsFixture, BinderWithoutWebViewWarns) {
    BuildBinder([](WebViewUrlBinder& b) { b.webView2D = nullptr; });
    EXPECT_TRUE(engine.log().Contains("[WebViewUrlBinder] webView2D (CanvasWebView) non assigné."));
    // Typing must stay harmless when there is no web view to navigate, even after the quiet time
    // has run out.
    field->SetText("example.org");
    engine.Advance(1);
    EXPECT_TRUE(page->LoadedUrls().empty());
}

// --- URL label -------------------------------------------------------------------------------------

TEST_F(PageControlsFixture, LabelShowsTheCurrentUrlAndEveryChange) {
    // Set before the display is built, so the label has to read the current address by itself; the
    // later load tests the update on change.
    page->SetUrl("https://first.example/");
    BuildWith<WebViewUrlDisplay>([this](WebViewUrlDisplay& display) {
        display.webView2D = webView2D;
        display.urlText = label;
    });
    EXPECT_EQ(label->GetText(), "https://first.example/");
    page->SimulateLoad("https://second.example/");
    EXPECT_EQ(label->GetText(), "https://second.example/");
}

// --- Home button set ---------------------------------------------------------------------------------

struct HomeCase {
    const char* homeUrl;
    const char* expected;
};

class HomeNormalize : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeNormalize, HttpSchemesKeptAnythingElseGetsHttps) {
    EXPECT_EQ(WebViewHomeButton::NormalizeHomeUrl(GetParam().homeUrl), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Urls, HomeNormalize,
                         ::testing::Values(HomeCase{"", ""}, HomeCase{"  ", "  "},
                                           HomeCase{" home.example ", "https://home.example"},
                                           HomeCase{"http://a.example", "http://a.example"},
                                           HomeCase{"https://b.example/x", "https://b.example/x"},
                                           HomeCase{"HTTPS://c.example", "https://HTTPS://c.example"}));

TEST_F(PageControlsFixture, HomeSetLoadsHomeAtStartAndWiresItsButtons) {
    BuildHomeSet();
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://home.example/start"}));
    EXPECT_TRUE(back->Interactable());  // home counts as somewhere to go back to
    EXPECT_FALSE(forward->Interactable());

    // Drops the load made at start, so that the next list holds just what the back button caused.
    page->ClearRecords();
    back->onClick.Invoke();  // no history: home again
    // Back and forward are checked after a few frames, while reload and home further down are
    // checked straight after the click.
    engine.RunFrames(3);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://home.example/start"}));

    // One page on each side: back must now use the page's history instead of loading home, and
    // forward has somewhere to go.
    page->SetHistory({"https://a.example/"}, {"https://c.example/"});
    back->onClick.Invoke();
    engine.RunFrames(3);
    EXPECT_EQ(page->GoBackCount(), 1);
    EXPECT_TRUE(forward->Interactable());

    forward->onClick.Invoke();
    engine.RunFrames(3);
    EXPECT_EQ(page->GoForwardCount(), 1);

    reload->onClick.Invoke();
    home->onClick.Invoke();
    EXPECT_EQ(page->ReloadCount(), 1);
    // This is the last element of the vector, not the back button; the list still holds the
    // earlier home load.
    EXPECT_EQ(page->LoadedUrls().back(), "https://home.example/start");
}

TEST_F(PageControlsFixture, WithBlankHomeBackNeedsHistoryAndHomeLoadsBlank) {
    BuildHomeSet([](WebViewHomeButton& set) { set.homeUrl = ""; });
    EXPECT_TRUE(page->LoadedUrls().empty());
    EXPECT_FALSE(back->Interactable());
    // Invoking the event reaches the handler even though the button is not interactable, so the
    // handler itself has to do nothing without history or a home address.
    back->onClick.Invoke();
    engine.RunFrames(3);
    EXPECT_TRUE(page->LoadedUrls().empty());
    EXPECT_EQ(page->GoBackCount(), 0);

    // An explicit click on home does load the blank address, unlike the start-up step, which
    // skipped it.
    home->onClick.Invoke();
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{""}));
}

TEST_F(PageControlsFixture, PollingRefreshesUntilDisabled) {
    auto& set = BuildHomeSet([](WebViewHomeButton& s) { s.homeUrl = ""; });
    page->SetHistory({"https://a.example/"}, {});
    // Long enough for a polling round to notice the new history; no button was clicked.
    engine.Advance(0.35);
    EXPECT_TRUE(back->Interactable());

    set.SetEnabled(false);
    engine.Advance(0.35);  // the pending round may still run once
    // The history is reversed only after the pending round has had time to finish. If polling
    // still ran, back would turn off and forward on during the next second; both keep their old
    // state instead.
    page->SetHistory({}, {"https://b.example/"});
    engine.Advance(1);
    EXPECT_TRUE(back->Interactable());
    EXPECT_FALSE(forward->Interactable());
}

TEST_F(PageControlsFixture, HomeSetUsesThe3DWebViewWithoutA2DOne) {
    BuildWith<WebViewHomeButton>(
        [this](WebViewHomeButton& set) {
            // No buttons are assigned and canvasWebView stays null, so the start-up load has to
            // work with the 3D view alone.
            set.webView3D = webView3D;
            set.homeUrl = "https://three.example/";
        },
        false, true);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://three.example/"}));
}

TEST_F(PageControlsFixture, HomeSetWithoutAnyWebViewLogsAnError) {
    BuildWith<WebViewHomeButton>([](WebViewHomeButton&) {}, false, false);
    EXPECT_TRUE(engine.log().Contains(
        "[WebViewHomeButton] Aucun web view : assignez un CanvasWebView (2D) ou un WebView3D (3D)."));
}

}  // namespace
