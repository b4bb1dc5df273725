// ChromiumWebPage: a page handle backed by one page target of the app's Chromium: navigation,
// scripts, history, events, screenshots, screencast frames into a texture, and input.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture2D.h"
#include "platform/webview/IWebPage.h"
#include "platform/webview/IWebPageInput.h"
#include "platform/webview/chromium/Browser.h"

namespace plat {

// Main-thread object, made by ChromiumBackend. It keeps its browser object alive, so after the
// browser has gone every task fails with the connection's reason ("browser has gone (...)") and
// every fire-and-forget call logs that reason as a warning. Its member coroutines are its own
// (TaskHolder): when the page goes they end where they wait, as canceled.
class ChromiumWebPage : public IWebPage,
                        public IWebPageInput,
                        public eng::TaskHolder,
                        public std::enable_shared_from_this<ChromiumWebPage> {
public:
    ChromiumWebPage(std::shared_ptr<cdp::Browser> browser, cdp::PageSession session);
    ~ChromiumWebPage() override;
    ChromiumWebPage(const ChromiumWebPage&) = delete;
    ChromiumWebPage& operator=(const ChromiumWebPage&) = delete;

    // Subscribes to the page's events and enables the domains they need, then starts the screencast.
    eng::Task<void> Initialize();

    // --- IWebPage ---
    void LoadUrl(const std::string& url) override;
    // Navigates to a data: URL holding the document (a history entry like any load; Url() then reads
    // that data: URL). A base URL becomes the document's <base>, so its relative links resolve.
    void LoadHtml(const std::string& html, const std::string& baseUrl = "") override;
    eng::Task<std::string> ExecuteJavaScript(const std::string& script) override;
    void StopLoad() override;
    void Reload() override;
    void GoBack() override;
    void GoForward() override;
    eng::Task<bool> CanGoBack() override;
    eng::Task<bool> CanGoForward() override;
    std::string Url() const override { return _url; }
    std::string Title() const override { return _title; }
    eng::Task<std::vector<uint8_t>> CaptureScreenshot() override;
    WebPageKind Kind() const override { return WebPageKind::Chromium; }
    void* NativeHandle() const override { return nullptr; }
    // While a filter is set, main-frame document requests are held (the protocol's Fetch domain)
    // until it answers, which it does on the connection's I/O thread as the request arrives, so a
    // held load never waits for a frame; without one nothing is held.
    void SetNavigationFilter(NavigationFilter filter) override;
    eng::Task<void> RunScriptInEveryFrame(const std::string& script) override;
    void ForgetHistory() override;

    // --- IWebPageInput ---
    void SetViewportSize(int cssWidth, int cssHeight, float scale) override;
    void DispatchMouse(PointerAction action, float x, float y, MouseButton button, int clickCount) override;
    // Up lifts every point (the protocol's touchEnd carries none).
    void DispatchTouch(PointerAction action, const std::vector<TouchPoint>& points) override;
    void DispatchWheel(float x, float y, float dx, float dy) override;
    void DispatchKey(KeyAction action, const std::string& key, const std::string& code) override;

    std::shared_ptr<eng::Texture2D> FrameTexture() const override { return _frame; }
    // Frames shown so far (screencast frames decoded, or window frames taken).
    int FrameCount() const { return _frameCount; }
    // False once the browser or the page target has gone; ClosedReason() then says why.
    bool IsAlive() const override { return _closedReason.empty(); }
    const std::string& ClosedReason() const { return _closedReason; }

private:
    nlohmann::json ScreencastParameters() const;
    using Self = std::weak_ptr<ChromiumWebPage>;

    void SubscribeToEvents();
    eng::Task<void> SendInOrder(std::vector<std::pair<std::string, nlohmann::json>> commands);
    void Subscribe(const std::string& method, void (ChromiumWebPage::*handler)(const nlohmann::json&));
    // A command whose failure is only logged.
    void SendLogged(const std::string& method, nlohmann::json params);
    eng::Task<nlohmann::json> SendForResult(const std::string& method, nlohmann::json params);
    void GoToHistoryOffset(int offset);
    eng::Task<bool> HasHistoryEntryAt(int offset);

    void OnFrameNavigated(const nlohmann::json& params);
    void OnNavigatedWithinDocument(const nlohmann::json& params);
    void OnFrameStartedLoading(const nlohmann::json& params);
    void OnFrameStoppedLoading(const nlohmann::json& params);
    void OnLifecycleEvent(const nlohmann::json& params);
    void AwaitFirstFrame();
    // A fresh frame comes after this (the screencast restarts, or the window is read again);
    // `started` runs once frames are fresh.
    void RefreshFrames(std::function<void()> started = {});
    void RestartScreencast(std::function<void()> started);
    void OnConsoleApiCalled(const nlohmann::json& params);
    // Acks the frame and, while frames are taken, hands it to a worker to decode (ScreencastMailbox).
    void OnScreencastFrame(const nlohmann::json& params);
    // A decoded screencast frame is ready: shown unless the page has moved on since it came.
    void TakeScreencastFrame();
    // Whether a frame now in hand may be shown (not one of an old document or state).
    bool TakesFrames() const;
    // Counts the frame now in the texture and announces the document's first one.
    void OnFrameShown();
    void OnCrashed(const nlohmann::json& params);
    void OnDialogOpening(const nlohmann::json& params);
    void OnDialogDismissed(const nlohmann::json& params);
    // The page has died: every later call fails, and Gone is raised once.
    void OnClosed(const std::string& reason);
    void SetUrl(std::string url);

    // --- Held navigations, popups and frames of other sites (ChromiumWebPageNavigation.cpp) ---
    static std::vector<std::pair<std::string, nlohmann::json>> NavigationCommands();
    void SubscribeToNavigationEvents();
    // Speculative loads and service workers answering navigations reach the view with no request
    // held: they are turned off for the page and each of its frames (`sessionId`).
    void TurnOffUnheldLoading(const std::string& sessionId);
    // Remembers a navigation the app itself asked for, so its request is told apart from the page's.
    void NoteAppNavigation(const std::string& url);
    // The last main-frame address the page was allowed to stand on ("" before the first).
    std::string LastAllowedUrl();
    // These run on the connection's I/O thread and touch only what _heldMutex guards.
    // `frameSession`: the session of a frame running in a process of its own.
    void OnRequestPaused(const nlohmann::json& params, const std::string& sessionId, bool frameSession);
    NavigationRequest HeldRequest(const nlohmann::json& params, bool inFrame);
    NavigationDecision Decide(const NavigationRequest& request);
    void Answer(const std::string& requestId, const NavigationDecision& decision,
                const std::string& sessionId);
    // A main-frame document committed, or an address changed within the document: judged unless
    // its held request was; a refusal is recorded under `refusalKey` for the main thread and undone.
    void OnDocumentCommitted(const nlohmann::json& params);
    void OnAddressChangedInDocument(const nlohmann::json& params);
    void JudgeShown(const std::string& url, const std::string& refusalKey);
    void GoBackToAllowed(const NavigationDecision& refusal);
    void RememberAllowed(const std::string& url);
    // Main thread: whether the event of this key was refused (and is being undone).
    bool TakeRefusal(const std::string& key);
    // A refusal the main thread has not yet been told of.
    bool RefusalPending();
    void SetHolding(const std::string& sessionId, bool holds);
    void OnWindowOpen(const nlohmann::json& params);
    void OnNewWindowOffered(const nlohmann::json& params);
    // A new window's address, taken as a navigation of this page after a user gesture, else dropped.
    void OfferPopup(const std::string& url, bool userGesture);
    void SubscribeToNewWindows(const std::string& sessionId, std::vector<cdp::SubscriptionId>& into);
    // Frames of other sites attached by `sessionId` (the page's, or a frame's of another site).
    void SubscribeToFrameTargets(const std::string& sessionId, std::vector<cdp::SubscriptionId>& into);
    void OnFrameTargetAttached(const nlohmann::json& params, const std::string& parentSessionId);
    void OnFrameTargetDetached(const nlohmann::json& params);
    bool HoldsNavigations();
    // A command on one session ("" for the browser itself, as the window commands are); its result.
    eng::Task<nlohmann::json> SendOn(const std::string& sessionId, const std::string& method,
                                     nlohmann::json params);
    eng::Task<void> RunInFrames(std::string script);
    // The ids of the frames in the page's process; none when the tree cannot be read.
    eng::Task<std::vector<std::string>> ReadFrameIds();

    // --- A page in a window of the browser's private display (ChromiumWebPageWindow.cpp) ---
    bool InWindow() const { return _browser->Capture() != nullptr; }
    // Finds the page's window by a title of its own, then shows it fullscreen (no browser bars)
    // and takes the view's part of its pixels as they change.
    eng::Task<void> StartInWindow(std::vector<std::pair<std::string, nlohmann::json>> commands);
    eng::Task<void> OpenWindow();
    eng::Task<void> EnterFullscreen();
    void CropToView();
    // Frames count again from the window's next change on, or a read `readAfterSeconds` later (at
    // once for 0).
    void RefreshWindowFrames(double readAfterSeconds);
    void AwaitWindowPaint();
    void TakeCapturedFrame();
    void StopWatchingWindow();
    struct CaptureMailbox;
    std::shared_ptr<CaptureMailbox> _mailbox;
    cdp::WindowCapture::WatchId _watch = 0;
    int _windowId = 0;
    // Window frames before this capture serial show an earlier state (document, size).
    uint64_t _freshFromSerial = 0;

    std::shared_ptr<cdp::Browser> _browser;
    cdp::PageSession _session;
    std::vector<cdp::SubscriptionId> _subscriptions;
    std::string _url;
    std::string _title;
    std::string _closedReason;
    std::shared_ptr<eng::Texture2D> _frame = std::make_shared<eng::Texture2D>();
    struct ScreencastMailbox;
    std::shared_ptr<ScreencastMailbox> _screencast;
    // Counts the changes after which a frame already handed to the decoder shows an earlier state.
    uint64_t _screencastGeneration = 0;
    // The frame before the one shown: the next frame is decoded into its memory.
    std::vector<eng::Rgba8> _spareFramePixels;
    int _frameCount = 0;
    // The view's size in device pixels, from the last viewport set (0 until then).
    struct PixelSize {
        int width = 0;
        int height = 0;
    } _framePixels;

    // Guards the held-navigation state below, which the connection's I/O thread reads and writes too.
    std::mutex _heldMutex;
    NavigationFilter _navigationFilter;
    // Comparison keys of the app's own navigations whose requests have not been seen yet, oldest first.
    std::deque<std::string> _appNavigations;
    // Held requests the app started; a server redirect of one is the app's too.
    std::set<std::string> _appRequests;
    // Comparison keys of main-frame requests the filter allowed whose documents have not committed yet.
    std::deque<std::string> _allowedLoads;
    std::string _lastAllowedUrl;
    // Commits ("document <loaderId>") and in-document addresses ("address <url>") refused on the I/O
    // thread, which the main thread's handlers skip.
    std::set<std::string> _refusedShown;
    // The sessions of the page's frames that run in other processes (other sites), and what each
    // is listened to with.
    std::vector<std::string> _frameSessions;
    std::map<std::string, std::vector<cdp::SubscriptionId>> _frameSubscriptions;
    // Main thread: the view stands on a refused address until the next allowed document, and keeps the
    // picture of the page before it until that document's first frame.
    bool _showsRefused = false;
    bool _keepsPicture = false;
    // Where the current document is on its way to its first frame (FirstFrameShown).
    enum class FirstFrameWatch { AwaitingPaint, AwaitingRestart, AwaitingFrame, Shown };
    FirstFrameWatch _firstFrame = FirstFrameWatch::Shown;
};

}  // namespace plat
