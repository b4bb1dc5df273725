// ChannelWebViewRouter: opening channels and URLs through the platform rules, the reaction to the
// URLs the page reports, home/back/forward/reload/stop, the silencing reset on hide, pausing media
// and reading the current URL.
#include <exception>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "platform/device/Device.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/NavigationGate.h"
#include "webview/PageResetter.h"

using namespace eng;

namespace {

// Passed by HidePanel as the pause, in milliseconds, between the end of the home page wait and the
// moment the panel goes off.
constexpr int HIDE_SETTLE_MS = 150;
constexpr const char* READ_URL_SCRIPT = "try{location.href.toString()}catch(e){''}";

// Removes every leading and trailing double quote.
std::string TrimQuotes(const std::string& value) {
    // A value that is empty or holds nothing but quotes has no such character; without the return
    // below, substr would throw on npos.
    const size_t first = value.find_first_not_of('"');
    if (first == std::string::npos) return "";
    // The last match exists because the first one does. For "abc" in quotes, first is 1 and last
    // is 3, so 3 characters are taken from index 1.
    return value.substr(first, value.find_last_not_of('"') - first + 1);
}

}  // namespace

// Asks the live page rather than the stored address. Without a page, or when reading its address
// throws, the answer is false.
bool ChannelWebViewRouter::PageShowsBrowserOwnPage() const {
    if (!_run.webView) return false;
    try {
        return PlatformRuleChain::IsBrowserPage(_run.webView->Url());
    } catch (...) {
        return false;
    }
}

// --- Opening -----------------------------------------------------------------------------------

Task<void> ChannelWebViewRouter::OpenChannelAsync(std::shared_ptr<const ChannelItem> item) {
    // Returns before anything is closed, so an item without an address leaves the channel shown
    // before open.
    if (!item || text::IsBlank(item->url)) co_return;
    // Tasks start at once: the opening has closed the channel shown before when it is marked open.
    Task<void> open = OpenUrlAsync(item->url);
    // Marking before the call above would let CloseOpenedChannel inside OpenUrlAsync close the new
    // channel at once. The mark does not wait for the page, so OnChannelOpened says nothing about
    // the load having succeeded.
    MarkChannelOpened(std::move(item));
    co_await open;
}

void ChannelWebViewRouter::MarkChannelOpened(std::shared_ptr<const ChannelItem> item) {
    _run.openedChannel = std::move(item);
    RefreshNavigationPolicy();
    OnChannelOpened.Invoke(*_run.openedChannel);
}

void ChannelWebViewRouter::CloseOpenedChannel() {
    if (!_run.openedChannel) return;
    const auto closed = std::move(_run.openedChannel);
    _run.openedChannel = nullptr;
    RefreshNavigationPolicy();
    OnChannelClosed.Invoke(*closed);
}

void ChannelWebViewRouter::OpenChannel(std::shared_ptr<const ChannelItem> item) {
    if (item) StartTask(OpenChannelAsync(std::move(item)));
}

Task<void> ChannelWebViewRouter::OpenUrlAsync(std::string url) { return OpenAsync(std::move(url), false); }

Task<void> ChannelWebViewRouter::RetryAsync(std::string url) { return OpenAsync(std::move(url), true); }

Task<void> ChannelWebViewRouter::OpenAsync(std::string url, bool keepChannel) {
    // A reset still going on behind a hidden panel ends here: its home page must not follow this load.
    ++_run.openings;
    _run.isResetting = false;
    _run.pageShowing = false;
    if (!keepChannel) CloseOpenedChannel();
    const std::string finalUrl = ApplyUrlRewrite(url, false);
    LogInfo("[Router] OpenUrlAsync requested: " + finalUrl);
    Task<void> ensure = EnsurePanelAndInitAsync();
    co_await ensure;
    _run.webViewUnavailable = _run.webView == nullptr;
    if (const auto page = _run.webView) {
        SetLoading(true);
        _run.forgetHistoryOnCommit = true;
        page->LoadUrl(finalUrl);
        BroadcastUrl(finalUrl);
        Task<void> nav = UpdateNavButtonsAsync();
        co_await nav;
    } else if (openExternalIfNoWebView) {
        if (externalUrlOpener)
            externalUrlOpener(finalUrl);
        else
            plat::Device::OpenUrl(finalUrl);
        BroadcastUrl(finalUrl);
    } else {
        Log::Warning("[Router] WebView non prête et fallback externe désactivé.");
        SetLoading(false);
        // Nothing will load: whoever waits for the page hears that it failed.
        OnLoadFailed.Invoke(finalUrl);
    }
}

// The flag is false for addresses the app opens itself and true for those the page reports.
std::string ChannelWebViewRouter::ApplyUrlRewrite(const std::string& url, bool isNavigationEvent) {
    return _run.rules.Rewrite(url, isNavigationEvent);
}

// What the gate judged as the page asked is not rewritten a second time here.
std::string ChannelWebViewRouter::SettledOrRewritten(const std::string& url) {
    if (_run.navigationGate)
        if (auto settled = _run.navigationGate->TakeSettled(url)) return *std::move(settled);
    return ApplyUrlRewrite(url, true);
}

// The first page an opening reaches is where the child's history starts: what came before it (the
// app's blank page, other channels, the parent's picker) cannot be gone back to, nor reached by the
// page's own history.go(-n).
void ChannelWebViewRouter::OnUrlCommitted(const std::string& url) {
    if (!_run.forgetHistoryOnCommit || _run.isResetting || url.empty() || !_run.webView) return;
    if (text::StartsWith(url, "data:", true) || text::EqualsIgnoreCase(url, "about:blank")) return;
    _run.forgetHistoryOnCommit = false;
    RunLoggingFailure("[Router] History reset error", [&] { _run.webView->ForgetHistory(); });
    UpdateNavButtonsAsync().Detach();
}

void ChannelWebViewRouter::OnPageUrlChanged(const std::string& reported) {
    const std::string url = reported;  // the page may change what the reference points at
    _run.lastKnownUrl = url;
    OnUrlCommitted(url);
    if (!url.empty() && !_run.isResetting && !PlatformRuleChain::IsBrowserPage(url)) {
        const std::string rewritten = SettledOrRewritten(url);
        if (text::EqualsIgnoreCase(rewritten, url)) {
            BroadcastUrl(url);
        } else {
            LogInfo("[Router] Redirect (rules) → " + rewritten);
            if (_run.webView)
                RunLoggingFailure("[Router] Redirect load error", [&] { _run.webView->LoadUrl(rewritten); });
            BroadcastUrl(rewritten);
            _run.lastKnownUrl = rewritten;
        }
        if (_maskController)
            RunLoggingFailure("[Router] Mask update error", [&] {
                _maskController->HandleUrlChanged(_run.lastKnownUrl.empty() ? url : _run.lastKnownUrl);
            });
    }
    UpdateTitleAndUrlUI();
}

// --- Navigation --------------------------------------------------------------------------------

Task<void> ChannelWebViewRouter::GoHomeAsync() {
    // With no home address nothing happens at all: the open channel is not closed either.
    if (text::IsBlank(homeUrl)) co_return;
    Task<void> open = OpenUrlAsync(homeUrl);
    co_await open;
}

Task<void> ChannelWebViewRouter::GoBackAsync() { return StepHistoryAsync(HistoryStep::Back); }

Task<void> ChannelWebViewRouter::GoForwardAsync() { return StepHistoryAsync(HistoryStep::Forward); }

// One step through the page's history; going back with nowhere to go opens the home page instead.
Task<void> ChannelWebViewRouter::StepHistoryAsync(HistoryStep step) {
    const bool back = step == HistoryStep::Back;
    Task<void> ensure = EnsurePanelAndInitAsync();
    co_await ensure;
    if (!_run.webView) co_return;
    const auto page = _run.webView;
    try {
        Task<bool> ask = back ? page->CanGoBack() : page->CanGoForward();
        const bool canStep = co_await ask;
        if (canStep) {
            SetLoading(true);
            back ? page->GoBack() : page->GoForward();
        } else if (back && !text::IsBlank(homeUrl)) {
            Task<void> home = OpenUrlAsync(homeUrl);
            co_await home;
            co_return;
        }
    } catch (...) {
        Log::Warning(std::string("[Router] ") + (back ? "GoBackAsync" : "GoForwardAsync") +
                     " error: " + DescribeException(std::current_exception()));
    }
    Task<void> nav = UpdateNavButtonsAsync();
    co_await nav;
}

void ChannelWebViewRouter::Reload() { StartTask(ReloadAsync()); }

Task<void> ChannelWebViewRouter::ReloadAsync() {
    Task<void> ensure = EnsurePanelAndInitAsync();
    co_await ensure;
    if (_run.webView) RunLoggingFailure("[Router] Reload error", [&] { _run.webView->Reload(); });
    SetLoading(true);
}

// The loading state is cleared even without a page or when stopping fails, because the failure is
// only logged.
void ChannelWebViewRouter::Stop() {
    if (_run.webView) RunLoggingFailure("[Router] Stop error", [&] { _run.webView->StopLoad(); });
    SetLoading(false);
}

// --- Showing, hiding and resetting -------------------------------------------------------------

Task<void> ChannelWebViewRouter::ShowPanelAsync() {
    Task<void> ensure = EnsurePanelAndInitAsync();
    co_await ensure;
}

// Does not wait for the reset: the panel goes off only at the end of the started task.
void ChannelWebViewRouter::HidePanel() { StartTask(ResetToHomeAndHideAsync(HIDE_SETTLE_MS)); }

// The child is back on the list at once: the page is silenced and blanked behind the hidden panel,
// each step bounded (the page's commands have time limits, the loads are waited for within theirs).
Task<void> ChannelWebViewRouter::ResetToHomeAndHideAsync(int settleMs) {
    CloseOpenedChannel();
    const std::uint64_t opening = ++_run.openings;
    const auto page = _run.webView;
    _run.pageShowing = false;
    HideObjects();
    _run.polling = false;
    SetLoading(false);
    SetNavState(false, false);
    if (page && page->IsAlive()) {
        Task<void> reset = ResetPageAsync(page, settleMs, opening);
        co_await reset;
    }
    LogInfo("[Router] ResetToHomeAndHideAsync → Panel hidden (audio off).");
}

Task<void> ChannelWebViewRouter::ResetPageAsync(std::shared_ptr<plat::IWebPage> page, int settleMs,
                                                std::uint64_t opening) {
    _run.isResetting = true;
    Task<void> clear = PageResetter{hardResetOnHide, blankHtml}.ClearAsync(page);
    co_await clear;
    if (opening != _run.openings) co_return;
    if (!text::IsBlank(homeUrl)) {
        Task<void> home = PageResetter::OpenHomeAsync(page, ApplyUrlRewrite(homeUrl, false));
        co_await home;
        if (opening != _run.openings) co_return;
    }
    if (settleMs > 0) {
        Task<void> settle = Delay(settleMs);
        co_await settle;
        if (opening != _run.openings) co_return;
    }
    _run.isResetting = false;
}

// The extra canvases stay as they are unless deactivateExtrasOnHide is set; null entries are
// skipped.
void ChannelWebViewRouter::HideObjects() {
    Unfreeze();
    if (panelToActivate) panelToActivate->SetActive(false);
    if (!deactivateExtrasOnHide) return;
    for (const auto& extra : extraCanvasesToActivate)
        if (extra) extra->SetActive(false);
}

// True when the page reports full progress, false when the time limit passes first. Without a page
// the answer is true at once.
Task<bool> ChannelWebViewRouter::WaitForLoadCompleteAsync(int timeoutMs) {
    return PageResetter::WaitForLoadCompleteAsync(_run.webView, timeoutMs);
}

// --- Media and the current URL -----------------------------------------------------------------

Task<void> ChannelWebViewRouter::SoftPauseMediaAsync(bool mute, bool pauseVideos) {
    Task<void> ensure = EnsurePanelAndInitAsync();
    co_await ensure;
    if (!_run.webView) co_return;
    Task<void> pause = PageResetter::PauseMediaAsync(_run.webView, mute, pauseVideos);
    co_await pause;
}

// The stored address wins and the page is asked only when there is none. An empty result means the
// address is unknown; a throwing page gives the same.
std::string ChannelWebViewRouter::SafeCurrentUrl() const {
    if (!_run.currentUrl.empty()) return _run.currentUrl;
    if (!_run.webView) return "";
    try {
        return _run.webView->Url();
    } catch (...) {
        return "";
    }
}

void ChannelWebViewRouter::ForceNotifyUrlChanged() { BroadcastUrl(SafeCurrentUrl()); }

Task<std::string> ChannelWebViewRouter::GetOrFetchCurrentUrlAsync() {
    if (std::string known = SafeCurrentUrl(); !known.empty()) co_return known;
    const auto page = _run.webView;
    if (!page) co_return "";
    std::string result;
    try {
        Task<std::string> read = page->ExecuteJavaScript(READ_URL_SCRIPT);
        result = co_await read;
    } catch (...) {
        co_return "";
    }
    if (result.empty()) co_return "";
    const std::string url = TrimQuotes(text::Trim(result));
    BroadcastUrl(url);
    co_return url;
}

void ChannelWebViewRouter::ForceRefreshAndNotifyUrl() { StartTask(GetOrFetchCurrentUrlAsync()); }
