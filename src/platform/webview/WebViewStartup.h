// WebViewStartup: the start-up shared by the web view components: a page from WebPageFactory, a task
// that completes when it is there, the page handle (and its input) afterwards, and a new page when
// that one could not be made or has died.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Task.h"
#include "platform/webview/IWebPage.h"
#include "platform/webview/IWebPageInput.h"

namespace plat {

class WebViewStartup {
public:
    using ReadyCallback = std::function<void(IWebPage& page)>;

    WebViewStartup();
    // A copy (an object copy's component) starts over: no page, not begun.
    WebViewStartup(const WebViewStartup&);
    WebViewStartup& operator=(const WebViewStartup&);

    // Asks the factory for a page, once; onReady runs on the main thread when the page is there,
    // unless the owner has reset this start-up meanwhile. A failure is logged and fails the task.
    eng::Task<void> Begin(ReadyCallback onReady);
    // When the page could not be made or has died: forgets it and asks the factory again, with the
    // same onReady; WaitUntilInitialized then waits for the new page. A live or coming page is kept.
    eng::Task<void> Renew();
    // The start-up has ended without a live page (failed, or its page died).
    bool NeedsRenewal() const;
    // Completes once the page is there; fails when it could not be made.
    eng::Task<void> WaitUntilInitialized() const { return _state->ready.GetTask(); }
    std::shared_ptr<IWebPage> Page() const { return _state->page; }
    // The page's frames and input; null until the page is there or for a backend without them.
    IWebPageInput* PageInput() const { return dynamic_cast<IWebPageInput*>(_state->page.get()); }

private:
    struct State {
        eng::TaskSource<void> ready;
        std::shared_ptr<IWebPage> page;
        bool begun = false;
        bool ended = false;
    };
    static eng::Task<void> Run(std::weak_ptr<State> state, eng::Task<std::shared_ptr<IWebPage>> creating,
                               ReadyCallback onReady);

    std::shared_ptr<State> _state;
    ReadyCallback _onReady;
};

}  // namespace plat
