// RouterTestSupport: the recording rule and the router scene.
#include "RouterTestSupport.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/webview/WebPageFactory.h"

void RecordingRule::Initialize(ChannelWebViewRouter* router, std::shared_ptr<plat::IWebPage> webView,
                               bool verbose) {
    // The entry is written before the throw, so a failing call still shows in the journal. When it
    // throws, the base class's Initialize is not reached.
    journal->calls.push_back("Initialize " + name);
    if (throwOnInitialize) throw std::runtime_error("boom");
    PlatformRuleBase::Initialize(router, std::move(webView), verbose);
}

bool RecordingRule::CanHandle(const std::string& url) {
    journal->calls.push_back("CanHandle " + name + " " + url);
    // The empty check matters because find("") returns 0 for every string: without it, a rule
    // built with no match would handle every URL.
    return !_match.empty() && url.find(_match) != std::string::npos;
}

std::optional<std::string> RecordingRule::TryRewriteUrl(const std::string& url, bool isNavigationEvent) {
    journal->calls.push_back("TryRewriteUrl " + name + " " + url + (isNavigationEvent ? " nav" : " open"));
    if (throwOnRewrite) throw std::runtime_error("bad url");
    // The string is wrapped in an engaged optional even when it is empty, so this rule never
    // returns nullopt.
    return _answer;
}

void RecordingRule::OnConsoleMessage(const std::string& message) {
    journal->calls.push_back("Console " + name + " " + message);
    if (throwOnConsole) throw std::runtime_error("console");
}

void RecordingRule::OnRouterDisabled() { journal->calls.push_back("Disabled " + name); }

RouterFixture::RouterFixture() {
    eng::Log::SetStderrEnabled(false);
    // The lambda reads `page` when a page is asked for, not here, so a test can put a new fake in
    // `page` before a retry and the router receives that one.
    singletons.UsePages([this]() -> eng::Task<std::shared_ptr<plat::IWebPage>> {
        ++pagesAsked;
        if (!holdPages) return eng::Task<std::shared_ptr<plat::IWebPage>>::FromResult(page);
        // Each held request gets its own source, in the order asked, so a test can fail the first
        // one and release the second.
        heldPages.emplace_back();
        return heldPages.back().GetTask();
    });
    ChannelWebViewRouter::externalUrlOpener = [this](const std::string& url) {
        externalOpens.push_back(url);
        return true;
    };
}

RouterFixture::~RouterFixture() {
    // The opener is static and its lambda captures this fixture, so it must be cleared before the
    // fixture is gone.
    ChannelWebViewRouter::externalUrlOpener = nullptr;
    eng::Log::SetStderrEnabled(true);
}

void RouterFixture::ReleasePage() {
    // Goes through every source held so far, including one the test has already ended with an
    // error; all of them are offered the same `page`.
    for (auto& held : heldPages) held.TrySetResult(page);
}

// May be called again within one test: the pointers then refer to the new scene, while the
// recorded events and `pagesAsked` carry on from before.
ChannelWebViewRouter& RouterFixture::Build(const std::function<void(ChannelWebViewRouter&)>& configure) {
    engine.LoadScene("RouterTest", [&](eng::Scene&) {
        auto* events = eng::SceneObject::Create("EventSystem");
        events->AddComponent<eng::EventSystem>();

        auto* root = eng::SceneObject::Create("Router");
        router = root->AddComponent<ChannelWebViewRouter>();
        panel = eng::SceneObject::CreateWith<eng::RectTransform>("Panel", root->GetTransform());
        panel->AddComponent<eng::Canvas>();
        webViewObject = eng::SceneObject::Create("WebView", panel->GetTransform());
        router->webView3D = webViewObject->AddComponent<plat::WebView3D>();
        webViewObject->SetActive(false);
        panel->SetActive(false);
        extra = eng::SceneObject::CreateWith<eng::RectTransform>("Extra");
        extra->AddComponent<eng::Canvas>();
        extra->SetActive(false);
        indicator = eng::SceneObject::Create("Loading", root->GetTransform());

        auto button = [&](const char* name) {
            return eng::SceneObject::CreateWith<eng::RectTransform>(name, panel->GetTransform())
                ->AddComponent<eng::Button>();
        };
        auto label = [&](const char* name) {
            return eng::SceneObject::CreateWith<eng::RectTransform>(name, panel->GetTransform())
                ->AddComponent<eng::Text>();
        };
        backButton = button("Back");
        forwardButton = button("Forward");
        reloadButton = button("Reload");
        stopButton = button("Stop");
        urlText = label("Url");
        titleText = label("Title");

        router->panelToActivate = panel;
        router->extraCanvasesToActivate = {extra};
        router->loadingIndicator = indicator;
        router->backButton = backButton;
        router->forwardButton = forwardButton;
        router->reloadButton = reloadButton;
        router->stopButton = stopButton;
        router->urlText = urlText;
        router->titleText = titleText;
        router->homeUrl = "https://home.example/";
        // Runs after the defaults above, so a test can override any of them, such as `homeUrl`.
        if (configure) configure(*router);
    });
    // These listeners are added once LoadScene has returned, so events raised before that are not
    // recorded.
    router->OnUrlChanged.AddListener([this](const std::string& url) { urlEvents.push_back(url); });
    router->OnLoadingChanged.AddListener([this](bool loading) { loadingEvents.push_back(loading); });
    router->OnHistoryStateChanged.AddListener([this](bool, bool) { ++historyEvents; });
    return *router;
}

void RouterFixture::OpenAndFinish(const std::string& url) {
    auto opening = router->OpenUrlAsync(url);
    // The end of the opening is not the end of the load: the router can still be loading until the
    // test simulates a load or a failure. A timeout in Finish records a failure but returns only
    // from Finish, so the calling test continues.
    Finish(opening);
}
