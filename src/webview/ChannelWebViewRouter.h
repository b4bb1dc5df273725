// ChannelWebViewRouter: the one owner of the web view panel. It brings the panel up on demand,
// initialises the web view once, opens channels and URLs through the platform rules, follows the
// page's navigation, mirrors its state into optional buttons and texts, and resets and hides it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ChannelsDb.h"
#include "catalogue/ChannelsManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/webview/CanvasWebView.h"
#include "platform/webview/IWebPage.h"
#include "platform/webview/WebView3D.h"
#include "webview/PlatformRuleBase.h"
#include "webview/PlatformRuleChain.h"
#include "webview/RouterUrlHandler.h"
#include "webview/ToolbarButtons.h"

class NavigationGate;

class ChannelWebViewRouter : public eng::Behaviour {
public:
    // --- Settings (set by the scene) ----------------------------------------------------------
    eng::Ref<eng::SceneObject> panelToActivate;
    eng::Ref<plat::CanvasWebView> canvasWebView;
    // Used only when there is no 2D web view.
    eng::Ref<plat::WebView3D> webView3D;
    std::vector<eng::Ref<eng::SceneObject>> extraCanvasesToActivate;
    bool deactivateExtrasOnHide = true;
    eng::Ref<eng::Button> homeButton;
    eng::Ref<eng::Button> backButton;
    eng::Ref<eng::Button> forwardButton;
    eng::Ref<eng::Button> reloadButton;
    eng::Ref<eng::Button> stopButton;
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Text> urlText;
    eng::Ref<eng::SceneObject> loadingIndicator;
    std::string homeUrl = "https://www.example.com/";
    bool openExternalIfNoWebView = false;
    bool pollNavigationState = true;
    int pollIntervalMs = 300;
    int initTimeoutMs = 4000;
    // This long after the router starts, a page is made ahead of the first opening (where the page
    // factory makes pages ahead), unless an opening has begun; negative: never.
    int prewarmPageAfterMs = -1;
    // Rule assets, in the order in which they are tried; the router works on copies of them.
    std::vector<std::shared_ptr<const PlatformRuleBase>> platformRules;
    bool hardResetOnHide = true;
    std::string blankHtml =
        "<!doctype html><html><head><meta charset='utf-8'><title>reset</title></head><body></body></html>";
    bool logVerbose = true;
    // Told of each page URL that is not ignored; looked up at creation when empty.
    eng::Ref<RouterUrlHandler> _maskController;


    // How a URL is handed to the system browser when there is no web view; tests put in a recorder.
    static inline std::function<bool(const std::string&)> externalUrlOpener;

    // --- State (written only by the router) -----------------------------------------------------
    bool IsInitialized() const { return _run.isInitialized; }
    bool IsLoading() const { return _run.isLoading; }
    bool CanGoBackState() const { return _run.canGoBack; }
    bool CanGoForwardState() const { return _run.canGoForward; }
    const std::string& CurrentUrl() const { return _run.currentUrl; }
    const std::string& CurrentTitle() const { return _run.currentTitle; }
    const std::shared_ptr<plat::IWebPage>& WebView() const { return _run.webView; }
    // A live page of the open address shows its frames: from its first frame to its failure, its
    // death, the next opening or the hide.
    bool IsPageShowing() const { return _run.pageShowing; }
    // The last opening found no page to load in (the browser could not start, or keeps dying).
    bool IsWebViewUnavailable() const { return _run.webViewUnavailable; }

    eng::Event<bool, bool> OnHistoryStateChanged;
    eng::Event<bool> OnLoadingChanged;
    eng::Event<const std::string&> OnUrlChanged;
    eng::Event<const std::string&> OnTitleChanged;
    // A page load that did not reach its address (the address), outside a reset; also an opening
    // with no page to load in, and the death of the page shown (the address it showed).
    eng::Event<const std::string&> OnLoadFailed;
    // The first frame of a newly loaded page is on screen.
    eng::Event<> OnPageShown;
    // A channel opened by OpenChannelAsync, and its end: another channel or address opened, the panel
    // hidden or the router disabled. Navigation inside the page keeps the channel open.
    eng::Event<const ChannelItem&> OnChannelOpened;
    eng::Event<const ChannelItem&> OnChannelClosed;
    // The channel open now; null when none is.
    const std::shared_ptr<const ChannelItem>& OpenedChannel() const { return _run.openedChannel; }

    // Whether what the page starts on its own is held to the curated channels (the parent setting
    // "Rester dans les chaînes choisies", off in parent mode); the scene tells it each change. Until
    // told, nothing is held, but addresses a rule rewrites are still sent to their rewrite before
    // they load.
    void SetStayInChannels(bool stay);
    bool StaysInChannels() const { return _stayInChannels; }

    // --- Panel and state ------------------------------------------------------------------------
    // Freezes or unfreezes the page: the panel's canvas group stops or resumes taking touches.
    void SetUiInteractable(bool interactable);
    // Activates the panel, the extra canvases and the web view objects, then initialises once.
    eng::Task<void> EnsurePanelAndInitAsync();
    eng::Task<void> UpdateNavButtonsAsync();
    void SetLoading(bool loading);
    void SetNavState(bool canBack, bool canFwd);
    void UpdateTitleAndUrlUI();
    void BroadcastUrl(const std::string& url);

    // --- Opening and navigation -----------------------------------------------------------------
    eng::Task<void> OpenChannelAsync(std::shared_ptr<const ChannelItem> item);
    void OpenChannel(std::shared_ptr<const ChannelItem> item);
    eng::Task<void> OpenUrlAsync(std::string url);
    // Opens the address again after a failure; the channel open stays open.
    eng::Task<void> RetryAsync(std::string url);
    // The URL normalised (trimmed, with a scheme) and passed through the platform rules.
    std::string ApplyUrlRewrite(const std::string& url, bool isNavigationEvent);
    eng::Task<void> GoHomeAsync();
    eng::Task<void> GoBackAsync();
    eng::Task<void> GoForwardAsync();
    void Reload();
    void Stop();
    eng::Task<void> ShowPanelAsync();
    void HidePanel();
    // Hides the panel at once, then silences the page and leaves it on the home page, each step
    // bounded; an opening meanwhile ends what is left of it.
    eng::Task<void> ResetToHomeAndHideAsync(int settleMs);
    eng::Task<void> SoftPauseMediaAsync(bool mute, bool pauseVideos);
    std::string SafeCurrentUrl() const;
    void ForceNotifyUrlChanged();
    eng::Task<std::string> GetOrFetchCurrentUrlAsync();
    void ForceRefreshAndNotifyUrl();
    // True when the page finished a load within the time limit, false when the limit ran out.
    eng::Task<bool> WaitForLoadCompleteAsync(int timeoutMs);

    // The run-time copies of the rule assets, in order.
    const std::vector<std::unique_ptr<PlatformRuleBase>>& ActiveRules() const { return _run.rules.Rules(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    enum class HistoryStep { Back, Forward };
    eng::Task<void> StepHistoryAsync(HistoryStep step);
    // Everything the router learns while it runs; a copy of the router starts without any of it.
    struct RunState {
        bool isInitialized = false;
        bool isLoading = false;
        bool canGoBack = false;
        bool canGoForward = false;
        std::string currentUrl;
        std::string currentTitle;
        std::shared_ptr<plat::IWebPage> webView;
        bool polling = false;
        // Each started poll loop gets the next number; only the newest one runs.
        std::uint64_t pollGeneration = 0;
        // Each question to the page about its history gets the next number; only the newest answer
        // sets the buttons (an older one may have been asked before the history was reset).
        std::uint64_t historyQuestions = 0;
        eng::Task<void> initTask;
        bool initDone = false;
        bool webEventsHooked = false;
        bool isResetting = false;
        std::string lastKnownUrl;
        PlatformRuleChain rules;
        std::shared_ptr<const ChannelItem> openedChannel;
        // Judges the page's own navigations; its policy is rebuilt when an input changes (the
        // setting, the curated channels, the opened channel).
        std::shared_ptr<NavigationGate> navigationGate;
        bool pageShowing = false;
        bool webViewUnavailable = false;
        // The opened address's first commit drops the history before it (blank pages, other channels).
        bool forgetHistoryOnCommit = false;
        // Each opening and each reset gets the next number; a reset stops once it is no longer the newest.
        std::uint64_t openings = 0;
        // The open channel's address as the page loads it (through the rules), for the gate.
        struct ChannelHome {
            std::shared_ptr<const ChannelItem> channel;
            std::string url;
        } homeOfChannel;
    };
    eng::Task<void> OpenAsync(std::string url, bool keepChannel);
    // The web view's page failed to start or died: a new one is asked for, and set up when it comes.
    bool RenewPageIfNeeded();
    void OnPageGone(const std::string& reason);
    void OnUrlCommitted(const std::string& url);
    // Silences the page and leaves it on the home page; stops early once `opening` is not the newest.
    eng::Task<void> ResetPageAsync(std::shared_ptr<plat::IWebPage> page, int settleMs, std::uint64_t opening);

    void EnsureEventSystem();
    void AutoWire();
    ToolbarButtons ChromeButtons() const;
    void FindMaskController();
    // Lifts a SetUiInteractable(false): the panel takes touches again.
    void Unfreeze();
    // Activates the object and its inactive parents, root first; true when something was inactive.
    bool ActivateWithParents(eng::SceneObject& object, const char* what);
    // Activates a web view's own object when it is inactive; true when it was.
    bool ActivateWebViewObject(const eng::Component* view, const char* what);
    eng::Task<void> InitAsyncWithTimeout();
    eng::Task<void> PrewarmPageAsync();
    eng::Task<void> InitAsync();
    void HookWebEventsOnce();
    // Page navigations are judged before they load (ChannelWebViewRouterContainment.cpp).
    void InstallNavigationFilter();
    void ListenToTheCatalogue();
    void RefreshNavigationPolicy();
    void StartPolling();
    eng::Task<void> PollLoopAsync(std::uint64_t generation);
    bool ShouldPoll(std::uint64_t generation) const;
    // The page shows one of the browser's own pages (PlatformRuleChain::IsBrowserPage).
    bool PageShowsBrowserOwnPage() const;
    void OnPageProgress(float progress);
    void OnPageConsoleMessage(const std::string& message);
    void OnPageUrlChanged(const std::string& url);
    // Where the page is to stand now that it reports `url`: the gate's answer, or the rules'.
    std::string SettledOrRewritten(const std::string& url);
    void HookPageShowingEvents(plat::IWebPage& page);
    void OnPageLoadFailed(const std::string& url);
    eng::Task<void> ReloadAsync();
    void MarkChannelOpened(std::shared_ptr<const ChannelItem> item);
    void CloseOpenedChannel();
    void HideObjects();
    void LogInfo(const std::string& text) const;

    bool _stayInChannels = false;
    // The catalogue service found at creation, whose changes rebuild the navigation policy.
    eng::Ref<ChannelsManager> _channels;
    eng::ResetOnCopy<RunState> _run;
};
