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
    static void SetCreator(WebPageCreator creator);
    // Back to the Chromium backend.
    static void ResetCreator();
};

}  // namespace plat
