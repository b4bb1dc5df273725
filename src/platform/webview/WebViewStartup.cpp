// WebViewStartup: page creation through the factory, with the owner allowed to go first.
#include "platform/webview/WebViewStartup.h"

#include <exception>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "platform/webview/WebPageFactory.h"

namespace plat {

// Runs one page start-up at a time, with its outcome in a State that only the owner keeps alive.
// Begin hands that State weakly to the Run coroutine, which stores the page, calls onReady and
// completes the task. Renewing or assigning swaps in a fresh State, so a run still waiting for the
// old one finds it gone and stops.
WebViewStartup::WebViewStartup() : _state(std::make_shared<State>()) {}

WebViewStartup::WebViewStartup(const WebViewStartup&) : WebViewStartup() {}

WebViewStartup& WebViewStartup::operator=(const WebViewStartup&) {
    _state = std::make_shared<State>();
    _onReady = nullptr;
    return *this;
}

eng::Task<void> WebViewStartup::Begin(ReadyCallback onReady) {
    if (_state->begun) return eng::Task<void>::FromResult();
    _state->begun = true;
    // Kept for Renew, which passes it to Begin again.
    _onReady = onReady;
    return Run(_state, WebPageFactory::CreatePage(), std::move(onReady));
}

bool WebViewStartup::NeedsRenewal() const {
    // While a page is still being made, ended is false, so a coming page is not replaced.
    return _state->ended && (!_state->page || !_state->page->IsAlive());
}

eng::Task<void> WebViewStartup::Renew() {
    if (!NeedsRenewal()) return eng::Task<void>::FromResult();
    eng::Log::Info("[WebView] A new page replaces the one that failed");
    // Begin returns at once on a State already begun, so a new one must come first.
    _state = std::make_shared<State>();
    return Begin(_onReady);
}

eng::Task<void> WebViewStartup::Run(std::weak_ptr<State> weakState,
                                    eng::Task<std::shared_ptr<IWebPage>> creating, ReadyCallback onReady) {
    std::shared_ptr<IWebPage> page;
    try {
        page = co_await creating;
    } catch (...) {
        const std::string reason = eng::DescribeException(std::current_exception());
        eng::Log::Error("[WebView] No page: " + reason);
        if (auto state = weakState.lock()) {
            state->ended = true;
            state->ready.TrySetError(reason);
        }
        co_return;
    }
    auto state = weakState.lock();
    if (!state) co_return;  // the component went while its page was being made
    state->page = page;
    state->ended = true;
    try {
        if (onReady) onReady(*page);
    } catch (...) {
        // A throwing callback is only logged: the page stays and the task still succeeds.
        eng::Log::Error("[WebView] Setting up the page failed: " +
                        eng::DescribeException(std::current_exception()));
    }
    // Completed last, so waiters find the page stored and onReady already run.
    state->ready.TrySetResult();
}

}  // namespace plat
