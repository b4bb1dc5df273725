// WebViewPageAccess: waiting for a web view component's start-up and taking its page handle, shared
// by the controls that talk to the page directly.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "platform/webview/IWebPage.h"

// Awaits the web view's initialisation (a failed start-up fails this task too) and gives its page
// handle; none when the web view is gone by then.
template <class View>
eng::Task<std::shared_ptr<plat::IWebPage>> InitializedPageAsync(eng::Ref<View> view) {
    eng::Task<void> waiting = view->WaitUntilInitialized();
    co_await waiting;
    co_return view ? view->Page() : nullptr;
}
