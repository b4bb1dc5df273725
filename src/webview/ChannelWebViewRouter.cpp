// ChannelWebViewRouter: creation and auto-wiring, bringing the panel up, the one initialisation,
// the page-event handlers, the loading/history/title/URL state and the poll loop.
#include "webview/ChannelWebViewRouter.h"

#include <algorithm>
#include <exception>

#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInputModule.h"
#include "platform/webview/WebPageFactory.h"
#include "platform/webview/WebViewSettings.h"

using namespace eng;

namespace {

// Floor for pollIntervalMs, so that a zero or tiny setting cannot make the loop poll at every
// frame: 20 becomes 100, while 300 stays 300.
constexpr int MIN_POLL_INTERVAL_MS = 100;

// The console warning every sandboxed about:blank frame prints; it says nothing about the page.
bool IsAboutBlankSandboxWarning(const std::string& message) {
    // All three fragments must be present, so other blocked-script messages are still logged in
    // full and passed to the rules.
    return message.find("Blocked script execution in 'about:blank'") != std::string::npos &&
           message.find("sandboxed") != std::string::npos &&
           message.find("allow-scripts") != std::string::npos;
}

// The names of the object and its parents from the root down, joined by "/".
std::string PathOf(const SceneObject& object) {
    // Built from the object upwards, each parent put in front: "Web", then "Panel/Web", then
    // "Root/Panel/Web".
    std::string path = object.Name();
    for (Transform* parent = object.GetTransform()->Parent(); parent; parent = parent->Parent())
        path = parent->GameObject()->Name() + "/" + path;
    return path;
}

// Resumes at the next frame's continuation point.
Task<void> NextFrameAsync() { return Delay(0); }

// Waits for a web view's start-up and gives its page handle; a start-up that failed gives none
// (the web view has logged why).
template <class View>
Task<std::shared_ptr<plat::IWebPage>> WaitForPageAsync(Ref<View> view) {
    Task<void> waiting = view->WaitUntilInitialized();
    try {
        co_await waiting;
    } catch (...) {
        // Said once already: the web view logs why its start-up failed.
    }
    // The view may be destroyed during the wait, so the reference is tested again before its page
    // is read.
    co_return view ? view->Page() : nullptr;
}

// The page's answer to a history question, false when asking fails.
Task<bool> AskHistoryAsync(std::shared_ptr<plat::IWebPage> page, bool forward) {
    // Both the call and the wait are inside the try, so a page that throws at once and one that
    // fails later give the same answer.
    try {
        Task<bool> answer = forward ? page->CanGoForward() : page->CanGoBack();
        co_return co_await answer;
    } catch (...) {
        co_return false;
    }
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------

void ChannelWebViewRouter::Awake() {
    LogInfo("[Router] Awake sur " + GameObject()->Name());
    plat::WebViewSettings::SetAutoplay(true);
    EnsureEventSystem();
    AutoWire();
    WireToolbarButtons(*this, ChromeButtons(), RouterToolbarActions(*this));
    SetLoading(false);
    SetNavState(false, false);
    _run.rules = PlatformRuleChain(platformRules);
    FindMaskController();
    ListenToTheCatalogue();
}

void ChannelWebViewRouter::Start() {
    if (prewarmPageAfterMs >= 0) StartTask(PrewarmPageAsync());
}

Task<void> ChannelWebViewRouter::PrewarmPageAsync() {
    Task<void> wait = Delay(prewarmPageAfterMs);
    co_await wait;
    if (!_run.initTask.IsValid()) plat::WebPageFactory::Prewarm();
}

// The poll loop sees the cleared flag at its next check and ends; EnsurePanelAndInitAsync starts a
// new one when the panel is wanted again.
void ChannelWebViewRouter::OnDisable() {
    _run.polling = false;
    CloseOpenedChannel();
    _run.rules.OnRouterDisabled();
}

void ChannelWebViewRouter::EnsureEventSystem() {
    if (EventSystem::Current()) return;
    SceneObject* object = SceneObject::Create("EventSystem");
    object->AddComponent<EventSystem>();
    object->AddComponent<PointerInputModule>();
    LogInfo("[Router] EventSystem créé (la scène n'en avait pas).");
}

// Fills only empty references, so what the scene has set wins and repeated calls are harmless to
// it. The panel is the object of the nearest canvas above the 2D web view, or above the router
// when that view is not set yet. The 3D view is looked for only when neither view is known.
void ChannelWebViewRouter::AutoWire() {
    if (!panelToActivate) {
        const Component* from = canvasWebView ? static_cast<const Component*>(canvasWebView.Get()) : this;
        if (Canvas* canvas = from->GetComponentInParent<Canvas>(true)) {
            panelToActivate = canvas->GameObject();
            LogInfo("[Router] Auto panel: " + PathOf(*canvas->GameObject()));
        }
    }
    if (!canvasWebView) {
        if (auto* view = GetComponentInChildren<plat::CanvasWebView>(true)) {
            canvasWebView = view;
            LogInfo("[Router] Auto CanvasWebView: " + PathOf(*view->GameObject()));
        }
    }
    if (!canvasWebView && !webView3D) {
        if (auto* view = GetComponentInChildren<plat::WebView3D>(true)) {
            webView3D = view;
            LogInfo("[Router] Auto WebView3D: " + PathOf(*view->GameObject()));
        }
    }
}

ToolbarButtons ChannelWebViewRouter::ChromeButtons() const {
    return {backButton, forwardButton, homeButton, reloadButton, stopButton};
}

// A handler below the router is preferred; the search through the whole scene is the fallback.
void ChannelWebViewRouter::FindMaskController() {
    if (_maskController) return;
    _maskController = GetComponentInChildren<RouterUrlHandler>(true);
    if (!_maskController) _maskController = FindObjectOfType<RouterUrlHandler>(true);
}

// --- Panel and initialisation ------------------------------------------------------------------

void ChannelWebViewRouter::SetUiInteractable(bool interactable) {
    SceneObject* panel = panelToActivate.Get();
    if (!panel) return;
    CanvasGroup* group = panel->GetComponent<CanvasGroup>();
    // The group is added on first need, so the panel does not have to carry one in the scene.
    if (!group) group = panel->AddComponent<CanvasGroup>();
    group->interactable = interactable;
    group->blocksRaycasts = interactable;
}

// Does not add a missing group, unlike SetUiInteractable: without a group nothing was frozen.
void ChannelWebViewRouter::Unfreeze() {
    if (!panelToActivate) return;
    if (CanvasGroup* group = panelToActivate->GetComponent<CanvasGroup>()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
}

// An object that is on but sits under an inactive parent still counts as inactive here. With Root
// on, Panel off and Web on, a call for Web switches on Panel alone and returns true.
bool ChannelWebViewRouter::ActivateWithParents(SceneObject& object, const char* what) {
    if (object.ActiveInHierarchy()) return false;
    LogInfo(std::string("[Router] Activating ") + what + ": " + PathOf(object));
    std::vector<SceneObject*> chain;
    for (Transform* t = object.GetTransform(); t; t = t->Parent()) chain.push_back(t->GameObject());
    // The chain was gathered from the object upwards; reversed, it brings parents up before their
    // children.
    std::reverse(chain.begin(), chain.end());
    for (SceneObject* link : chain)
        if (!link->ActiveSelf()) link->SetActive(true);
    return true;
}

bool ChannelWebViewRouter::ActivateWebViewObject(const Component* view, const char* what) {
    // Looks at the object's own switch only and leaves its parents alone, in contrast to
    // ActivateWithParents.
    if (!view || view->GameObject()->ActiveSelf()) return false;
    LogInfo(std::string("[Router] Activating ") + what + ": " + PathOf(*view->GameObject()));
    view->GameObject()->SetActive(true);
    return true;
}

Task<void> ChannelWebViewRouter::EnsurePanelAndInitAsync() {
    EnsureEventSystem();
    AutoWire();
    if (SceneObject* panel = panelToActivate.Get()) {
        // A panel frozen under a screen that has gone comes back up taking touches.
        if (ActivateWithParents(*panel, "panel")) Unfreeze();
        Task<void> frame = NextFrameAsync();
        co_await frame;
    }
    if (!extraCanvasesToActivate.empty()) {
        for (const auto& extra : std::vector<Ref<SceneObject>>(extraCanvasesToActivate))
            if (extra) ActivateWithParents(*extra, "extra canvas");
        Task<void> frame = NextFrameAsync();
        co_await frame;
    }
    if (ActivateWebViewObject(canvasWebView.Get(), "CanvasWebView")) {
        Task<void> frame = NextFrameAsync();
        co_await frame;
    }
    if (ActivateWebViewObject(webView3D.Get(), "WebView3D")) {
        Task<void> frame = NextFrameAsync();
        co_await frame;
    }
    RenewPageIfNeeded();
    if (_run.initDone && _run.webView) {
        HookWebEventsOnce();
        if (pollNavigationState && !_run.polling) StartPolling();
        co_return;
    }
    if (!_run.initTask.IsValid()) _run.initTask = InitAsyncWithTimeout();
    Task<void> init = _run.initTask;
    co_await init;
}

bool ChannelWebViewRouter::RenewPageIfNeeded() {
    const bool needed = canvasWebView ? canvasWebView->NeedsNewPage() : webView3D && webView3D->NeedsNewPage();
    // Only after an initialisation of the router's own has ended: one under way waits for its page.
    if (!needed || !_run.initTask.IsValid() || !_run.initTask.IsDone()) return false;
    Log::Warning("[Router] Nouvelle page pour la WebView");
    _run.polling = false;
    _run.initTask = {};
    _run.initDone = false;
    _run.isInitialized = false;
    _run.webEventsHooked = false;
    _run.webView = nullptr;
    if (canvasWebView)
        canvasWebView->RenewPage();
    else
        webView3D->RenewPage();
    return true;
}

Task<void> ChannelWebViewRouter::InitAsyncWithTimeout() {
    const double started = Time::RealtimeSinceStartup();
    Task<void> init = InitAsync();
    co_await init;
    const double spentMs = (Time::RealtimeSinceStartup() - started) * 1000.0;
    if (!_run.isInitialized && spentMs >= initTimeoutMs)
        Log::Warning(
            Format("[Router] Initialisation de la WebView expirée après ~{0:0} ms : la CanvasWebView doit "
                   "être un enfant du panneau.",
                   spentMs));
}

Task<void> ChannelWebViewRouter::InitAsync() {
    if (canvasWebView || webView3D) {
        Task<std::shared_ptr<plat::IWebPage>> waiting;
        if (canvasWebView) {
            LogInfo("[Router] Attente de l'initialisation de la CanvasWebView...");
            waiting = WaitForPageAsync(canvasWebView);
        } else {
            LogInfo("[Router] Attente de l'initialisation de la WebView3D...");
            waiting = WaitForPageAsync(webView3D);
        }
        std::shared_ptr<plat::IWebPage> page = co_await waiting;
        if (page) _run.webView = page;
    } else {
        Log::Error("[Router] Aucune WebView assignée ou trouvée.");
    }
    _run.isInitialized = _run.webView != nullptr;
    if (!_run.isInitialized) co_return;
    LogInfo("[Router] WebView initialized.");
    _run.rules.Initialize(this, _run.webView, logVerbose);
    HookWebEventsOnce();
    InstallNavigationFilter();
    // The buttons follow when the page has answered; an opening waiting for this start-up goes on now.
    StartTask(UpdateNavButtonsAsync());
    UpdateTitleAndUrlUI();
    SetLoading(false);
    if (pollNavigationState) StartPolling();
    _run.initDone = true;
}

void ChannelWebViewRouter::HookWebEventsOnce() {
    // Reached from both InitAsync and EnsurePanelAndInitAsync; without the flag each page event
    // would be handled twice.
    if (_run.webEventsHooked || !_run.webView) return;
    plat::IWebPage& page = *_run.webView;
    // The page may outlive the router: its handlers end with the router.
    page.LoadProgressChanged.AddListener(this, &ChannelWebViewRouter::OnPageProgress);
    page.ConsoleMessageLogged.AddListener(this, &ChannelWebViewRouter::OnPageConsoleMessage);
    page.UrlChanged.AddListener(this, &ChannelWebViewRouter::OnPageUrlChanged);
    HookPageShowingEvents(page);
    _run.webEventsHooked = true;
}

void ChannelWebViewRouter::HookPageShowingEvents(plat::IWebPage& page) {
    page.LoadFailed.AddListener(this, &ChannelWebViewRouter::OnPageLoadFailed);
    page.FirstFrameShown.AddListener(this, [this] {
        _run.pageShowing = true;
        OnPageShown.Invoke();
    });
    page.Gone.AddListener(this, &ChannelWebViewRouter::OnPageGone);
}

// The child sees the calm failure panel, never the browser's crash page; the next opening or the
// retry brings a new page.
void ChannelWebViewRouter::OnPageGone(const std::string& reason) {
    Log::Warning("[Router] La page s'est arrêtée : " + reason);
    // Its address is no page any more: the poll would tell it again, as if it were shown.
    _run.polling = false;
    _run.pageShowing = false;
    SetLoading(false);
    SetNavState(false, false);
    if (_run.isResetting || (panelToActivate && !panelToActivate->ActiveInHierarchy())) return;
    const std::string shown = _run.currentUrl;
    OnLoadFailed.Invoke(shown);
}

void ChannelWebViewRouter::OnPageLoadFailed(const std::string& url) {
    // The blank and home pages of a reset are nobody's channel.
    if (_run.isResetting) return;
    Log::Warning("[Router] Page non chargée : " + url);
    _run.pageShowing = false;
    SetLoading(false);
    const std::string failed = url;
    OnLoadFailed.Invoke(failed);
}

void ChannelWebViewRouter::OnPageProgress(float progress) {
    // The reset's loads happen behind the hidden panel.
    if (_run.isResetting) return;
    // The browser's error page reloads itself now and then: no load of a channel, the failure stays told.
    if (!PageShowsBrowserOwnPage()) SetLoading(progress < 1);
    if (progress >= 1) UpdateNavButtonsAsync().Detach();
}

void ChannelWebViewRouter::OnPageConsoleMessage(const std::string& message) {
    if (IsAboutBlankSandboxWarning(message)) {
        LogInfo("[Web Console] (silenced) about:blank sandbox warning.");
        return;
    }
    LogInfo("[Web Console] " + message);
    _run.rules.OnConsoleMessage(message);
}

// --- State -------------------------------------------------------------------------------------

void ChannelWebViewRouter::SetLoading(bool loading) {
    // Lets only real changes through, so repeated progress reports do not reach the indicator, the
    // buttons and the listeners again.
    if (_run.isLoading == loading) return;
    _run.isLoading = loading;
    if (loadingIndicator) loadingIndicator->SetActive(loading);
    ShowLoadingOn(ChromeButtons(), loading);
    OnLoadingChanged.Invoke(loading);
}

void ChannelWebViewRouter::SetNavState(bool canBack, bool canFwd) {
    _run.canGoBack = canBack;
    _run.canGoForward = canFwd;
    // With a home URL set, the back button stays usable without any history; listeners are still
    // told the true canBack.
    if (backButton) backButton->SetInteractable(canBack || !text::IsBlank(homeUrl));
    if (forwardButton) forwardButton->SetInteractable(canFwd);
    // Comes after the interactable changes, so the loading look is applied to the buttons last.
    ShowLoadingOn(ChromeButtons(), _run.isLoading);
    OnHistoryStateChanged.Invoke(canBack, canFwd);
}

Task<void> ChannelWebViewRouter::UpdateNavButtonsAsync() {
    std::shared_ptr<plat::IWebPage> page = _run.webView;
    if (!page) {
        SetNavState(false, false);
        co_return;
    }
    const std::uint64_t question = ++_run.historyQuestions;
    Task<bool> askBack = AskHistoryAsync(page, false);
    const bool back = co_await askBack;
    Task<bool> askForward = AskHistoryAsync(page, true);
    const bool forward = co_await askForward;
    if (question != _run.historyQuestions) co_return;
    SetNavState(back, forward);
    UpdateTitleAndUrlUI();
}

void ChannelWebViewRouter::UpdateTitleAndUrlUI() {
    // A dead page's address and title are no page's any more (a refresh still under way when it died).
    if (_run.webView && !_run.webView->IsAlive()) return;
    if (const auto& page = _run.webView) {
        // Read at every poll: a page that cannot tell them would flood the log.
        RunIgnoringFailure([&] { _run.currentUrl = page->Url(); });
        RunIgnoringFailure([&] { _run.currentTitle = page->Title(); });
    }
    if (urlText) urlText->SetText(_run.currentUrl);
    if (titleText) titleText->SetText(_run.currentTitle);
    BroadcastUrl(_run.currentUrl);
    const std::string title = _run.currentTitle;
    OnTitleChanged.Invoke(title);
}

// The browser's own pages are not announced, and a blank URL goes out as an empty string. The
// event is sent even when the URL is unchanged, so listeners hear it at each poll. The argument
// may be _run.currentUrl itself, hence the local copy before the assignment.
void ChannelWebViewRouter::BroadcastUrl(const std::string& url) {
    if (PlatformRuleChain::IsBrowserPage(url)) return;
    const std::string clean = text::IsBlank(url) ? std::string() : url;
    if (clean != _run.currentUrl) _run.currentUrl = clean;
    // Listeners get their own copy: one that broadcasts again must not change what the others see.
    const std::string current = _run.currentUrl;
    OnUrlChanged.Invoke(current);
}

// --- Poll loop ---------------------------------------------------------------------------------

void ChannelWebViewRouter::StartPolling() {
    _run.polling = true;
    // Raising the number retires any older loop: one started as 3 finds the counter at 4 at its
    // next check and ends, so two loops do not go on side by side.
    StartTask(PollLoopAsync(++_run.pollGeneration));
}

// Checked before each round. A panel that is not set does not hold the polling back; one that is
// hidden does.
bool ChannelWebViewRouter::ShouldPoll(std::uint64_t generation) const {
    return _run.polling && generation == _run.pollGeneration && _run.webView &&
           (!panelToActivate || panelToActivate->ActiveInHierarchy());
}

Task<void> ChannelWebViewRouter::PollLoopAsync(std::uint64_t generation) {
    while (ShouldPoll(generation)) {
        UpdateTitleAndUrlUI();
        Task<void> nav = UpdateNavButtonsAsync();
        co_await nav;
        Task<void> pause = Delay(std::max(pollIntervalMs, MIN_POLL_INTERVAL_MS));
        co_await pause;
    }
}

// Warnings and errors go to Log directly and so appear even with logVerbose off.
void ChannelWebViewRouter::LogInfo(const std::string& text) const {
    if (logVerbose) Log::Info(text);
}
