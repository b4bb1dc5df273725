// Test fixture for page handles: suite-wide nginx, browser settings and data folder; per-test pages.
#include "WebPageTestSupport.h"

#include <algorithm>

#include "platform/webview/WebViewSettings.h"
#include "platform/webview/chromium/ChromiumBackend.h"

namespace chromium_test {

void WebPageTest::SetUpTestSuite() {
    _server = std::make_unique<testing_support::NginxServer>();
    _dataFolder = std::make_unique<testing_support::TempDir>();
    _singletons = std::make_unique<testing_support::ScopedSingletons>();
    _singletons->UsePersistentFolder(_dataFolder->Path());
    plat::WebViewSettings::SetAutoplay(true);
}

void WebPageTest::TearDownTestSuite() {
    // The browser is shut down while its profile folder and the server still exist. The settings
    // are static and outlive the suite, so they go back to false for whichever suite runs next in
    // this process.
    plat::ChromiumBackend::Instance().Shutdown();
    plat::WebViewSettings::SetAutoplay(false);
    plat::WebViewSettings::SetPrivateDisplay(false);
    _singletons.reset();
    _dataFolder.reset();
    _server.reset();
}

void WebPageTest::SetUp() {
    _engine = std::make_unique<testing_support::EngineHarness>();
    // NewPage() waits by running frames, so the engine has to exist first; TearDown() releases the
    // two in the opposite order.
    _page = NewPage();
    ASSERT_TRUE(_page) << "no page";
}

void WebPageTest::TearDown() {
    _page.reset();
    _engine.reset();
}

std::shared_ptr<plat::ChromiumWebPage> WebPageTest::NewPage() {
    return Await(plat::ChromiumBackend::Instance().CreatePage());
}

void WebPageTest::LoadAndWait(const std::string& url) {
    bool loaded = false;
    // Added before LoadUrl() so that no early progress is missed. The flag latches, so a later
    // value below 1 cannot undo it between two checks. It is a captured local, hence the removal
    // before returning.
    auto listener =
        _page->LoadProgressChanged.AddListener([&](float progress) { loaded = loaded || progress == 1.0f; });
    _page->LoadUrl(url);
    EXPECT_TRUE(RunUntil([&] { return loaded; })) << "no load of " << url;
    _page->LoadProgressChanged.RemoveListener(listener);
}

std::string WebPageTest::ServePage(const std::string& name, const std::string& html) {
    _server->WriteFile(name, html);
    return _server->Url(name);
}

std::string PageFramesName(const testing::TestParamInfo<PageFrames>& info) {
    return info.param == PageFrames::Screencast ? "Screencast" : "PrivateDisplay";
}

void BothFrameSourcesTest::SetUp() {
    const bool inWindows = GetParam() == PageFrames::PrivateDisplay;
    // Consecutive tests with the same frame source share one browser; only a change, such as
    // Screencast (false) to PrivateDisplay (true), shuts it down, before the base SetUp() makes a
    // page.
    if (plat::WebViewSettings::PrivateDisplay() != inWindows) {
        plat::ChromiumBackend::Instance().Shutdown();
        plat::WebViewSettings::SetPrivateDisplay(inWindows);
    }
    WebPageTest::SetUp();
}

PageEventLog::PageEventLog(plat::IWebPage& page) {
    page.LoadProgressChanged.AddListener([this](float progress) {
        // The cast drops the fraction: 0.5 is logged as "progress 0", 1.0 as "progress 1".
        events.push_back("progress " + std::to_string(static_cast<int>(progress)));
    });
    page.UrlChanged.AddListener([this](const std::string& url) { events.push_back("url " + url); });
    page.ConsoleMessageLogged.AddListener(
        [this](const std::string& text) { events.push_back("console " + text); });
}

bool PageEventLog::Has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace chromium_test
