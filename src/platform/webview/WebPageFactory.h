// WebPageFactory: where the web view components get their page handles: the Chromium backend by
// default; tests put in a factory of their own (fake pages, or pages that fail to start).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Task.h"
#include "platform/webview/IWebPage.h"

namespace plat {

using WebPageCreator = std::function<eng::Task<std::shared_ptr<IWebPage>>()>;

class WebPageFactory {
public:
    static eng::Task<std::shared_ptr<IWebPage>> CreatePage();
    // Has a page made ahead of the next CreatePage where that pays: with the Chromium backend, when
    // WebViewSettings asks for it. A creator a test put in makes nothing ahead.
    static void Prewarm();
    static void SetCreator(WebPageCreator creator);
    // Back to the Chromium backend.
    static void ResetCreator();
};

}  // namespace plat
