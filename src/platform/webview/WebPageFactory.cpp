// WebPageFactory: the replaceable page creator, Chromium unless a test says otherwise.
#include "platform/webview/WebPageFactory.h"

#include <utility>

#include "platform/webview/WebViewSettings.h"
#include "platform/webview/chromium/ChromiumBackend.h"

namespace plat {
namespace {

// Hands out pages through one replaceable function, kept beside a flag that says whether it is
// still the Chromium one. Replacing or resetting the function must change both, because prewarming
// looks only at the flag.
eng::Task<std::shared_ptr<IWebPage>> CreateChromiumPage() {
    co_return co_await ChromiumBackend::Instance().CreatePage();
}

WebPageCreator& Creator() {
    static WebPageCreator creator = CreateChromiumPage;
    return creator;
}

bool& UsesChromium() {
    static bool chromium = true;
    return chromium;
}

}  // namespace

eng::Task<std::shared_ptr<IWebPage>> WebPageFactory::CreatePage() { return Creator()(); }

void WebPageFactory::Prewarm() {
    // The flag is tested first, so with a replaced creator the backend's Instance() is not even
    // reached.
    if (UsesChromium() && WebViewSettings::PagePrewarm()) ChromiumBackend::Instance().Prewarm();
}

void WebPageFactory::SetCreator(WebPageCreator creator) {
    Creator() = std::move(creator);
    UsesChromium() = false;
}

void WebPageFactory::ResetCreator() {
    Creator() = CreateChromiumPage;
    UsesChromium() = true;
}

}  // namespace plat
