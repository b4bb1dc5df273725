// WebPageFactory: the replaceable page creator, Chromium unless a test says otherwise.
#include "platform/webview/WebPageFactory.h"

#include <utility>

#include "platform/webview/chromium/ChromiumBackend.h"

namespace plat {
namespace {

eng::Task<std::shared_ptr<IWebPage>> CreateChromiumPage() {
    co_return co_await ChromiumBackend::Instance().CreatePage();
}

WebPageCreator& Creator() {
    static WebPageCreator creator = CreateChromiumPage;
    return creator;
}

}  // namespace

eng::Task<std::shared_ptr<IWebPage>> WebPageFactory::CreatePage() { return Creator()(); }

void WebPageFactory::SetCreator(WebPageCreator creator) { Creator() = std::move(creator); }

void WebPageFactory::ResetCreator() { Creator() = CreateChromiumPage; }

}  // namespace plat
