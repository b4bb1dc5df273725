// WebViewHomeButton: start-up on the page, the button actions, the button refresh and its loop.
#include "webview/WebViewHomeButton.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "webview/ToolbarButtons.h"
#include "webview/WebViewPageAccess.h"

using namespace eng;

namespace {

constexpr int MIN_POLL_INTERVAL_MS = 100;

// Passing 0 to rfind lets it match only at the very start, so the rest of the text isn't searched.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string WebViewHomeButton::NormalizeHomeUrl(const std::string& url) {
    if (text::IsBlank(url)) return url;
    std::string trimmed = text::Trim(url);
    if (StartsWith(trimmed, "http://") || StartsWith(trimmed, "https://")) return trimmed;
    return "https://" + trimmed;
}

void WebViewHomeButton::Start() { StartTask(StartAsync()); }

// Only lowers the flag: PollLoopAsync reads it again after its current pause and then ends.
void WebViewHomeButton::OnDisable() { _run.polling = false; }

// The button's own task (see Start): it ends with the button, so no step below needs to ask.
Task<void> WebViewHomeButton::StartAsync() {
    // A web view whose start-up fails rethrows at the first co_await, so it ends up in the log
    // below with no button wired.
    try {
        Task<std::shared_ptr<plat::IWebPage>> taking = TakePageAsync();
        std::shared_ptr<plat::IWebPage> page = co_await taking;
        if (!page) co_return;
        // Stored before the wiring and the first refresh, because the button actions and
        // RefreshButtonsAsync read the page from here and do nothing while it is null.
        _run.webView = page;
        if (!text::IsBlank(homeUrl)) page->LoadUrl(NormalizeHomeUrl(homeUrl));
        WireButtons();
        Task<void> refresh = RefreshButtonsAsync();
        co_await refresh;
        if (pollNavigationState) {
            // Must be set before the loop starts, since the loop tests it before its first
            // refresh.
            _run.polling = true;
            StartTask(PollLoopAsync());
        }
    } catch (...) {
        Log::Error("[WebViewHomeButton] " + DescribeException(std::current_exception()));
    }
}

Task<std::shared_ptr<plat::IWebPage>> WebViewHomeButton::TakePageAsync() {
    if (canvasWebView) return InitializedPageAsync(canvasWebView);
    if (webView3D) return InitializedPageAsync(webView3D);
    Log::Error("[WebViewHomeButton] Aucun web view : assignez un CanvasWebView (2D) ou un WebView3D (3D).");
    // An already finished task with no page, on which StartAsync stops.
    return Task<std::shared_ptr<plat::IWebPage>>::FromResult(nullptr);
}

void WebViewHomeButton::WireButtons() {
    // The last slot is the stop button, which this set doesn't have.
    WireToolbarButtons(*this, {backButton, forwardButton, homeButton, reloadButton, nullptr},
                       {.back = [this] { StartTask(GoBackSmartAsync()); },
                        .forward = [this] { StartTask(GoForwardIfPossibleAsync()); },
                        .home = [this] { NavigateHome(); },
                        .reload =
                            [this] {
                                if (_run.webView) _run.webView->Reload();
                            },
                        .stop = nullptr});
}

// The button's own task, like StartAsync.
Task<void> WebViewHomeButton::PollLoopAsync() {
    while (_run.polling && _run.webView) {
        Task<void> refresh = RefreshButtonsAsync();
        co_await refresh;
        // With the floor of 100, a pollIntervalMs of 300 waits 300 ms, while 0 or a negative value
        // waits 100 ms instead of spinning.
        Task<void> pause = Delay(std::max(pollIntervalMs, MIN_POLL_INTERVAL_MS));
        co_await pause;
    }
}

void WebViewHomeButton::NavigateHome() {
    if (!_run.webView) return;
    _run.webView->LoadUrl(NormalizeHomeUrl(homeUrl));
    // Started as a separate task, so the caller doesn't wait for the history answers.
    StartTask(RefreshButtonsAsync());
}

Task<void> WebViewHomeButton::GoBackSmartAsync() {
    // The local copy keeps the page alive while the task is suspended on the history question.
    std::shared_ptr<plat::IWebPage> page = _run.webView;
    if (!page) co_return;
    Task<bool> asking = page->CanGoBack();
    bool canBack = co_await asking;
    if (canBack)
        page->GoBack();
    else if (!text::IsBlank(homeUrl))
        page->LoadUrl(NormalizeHomeUrl(homeUrl));
    Task<void> refresh = RefreshButtonsAsync();
    co_await refresh;
}

Task<void> WebViewHomeButton::GoForwardIfPossibleAsync() {
    std::shared_ptr<plat::IWebPage> page = _run.webView;
    if (!page) co_return;
    Task<bool> asking = page->CanGoForward();
    bool canForward = co_await asking;
    if (canForward) page->GoForward();
    Task<void> refresh = RefreshButtonsAsync();
    co_await refresh;
}

// Both answers are in before either button changes, so the two are updated together.
Task<void> WebViewHomeButton::RefreshButtonsAsync() {
    std::shared_ptr<plat::IWebPage> page = _run.webView;
    if (!page) co_return;
    Task<bool> askingBack = page->CanGoBack();
    bool canBack = co_await askingBack;
    Task<bool> askingForward = page->CanGoForward();
    bool canForward = co_await askingForward;
    // Back stays usable without history when a home address is set, because GoBackSmartAsync then
    // loads that address.
    if (backButton) backButton->SetInteractable(canBack || !text::IsBlank(homeUrl));
    if (forwardButton) forwardButton->SetInteractable(canForward);
}
