// ChromiumBackend: browser start with the app's settings, page creation, per-frame pumping, shutdown.
#include "platform/webview/chromium/ChromiumBackend.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "platform/files/DataFolders.h"
#include "platform/webview/WebViewSettings.h"

namespace plat {
namespace {

// The private display, and the size of every page's window on it: the largest view drawn unscaled
// (a larger one is scaled down to fit).
constexpr cdp::BrowserOptions::DisplaySize PRIVATE_DISPLAY_SIZE{2560, 1600};
constexpr int MAX_PAGE_ATTEMPTS = 2;

eng::Task<cdp::PageSession> OpenTarget(cdp::Browser& browser) {
    eng::TaskSource<cdp::PageSession> source;
    browser.CreatePage([source](std::optional<cdp::PageSession> page, const std::string& error) {
        if (page) {
            source.TrySetResult(std::move(*page));
        } else {
            source.TrySetError("no page target: " + error);
        }
    });
    return source.GetTask();
}

}  // namespace

ChromiumBackend& ChromiumBackend::Instance() {
    static ChromiumBackend backend;
    return backend;
}

bool ChromiumBackend::MayStartBrowser(std::string& error) {
    const auto now = std::chrono::steady_clock::now();
    while (!_deaths.empty() && now - _deaths.front() > QUICK_DEATHS_WINDOW) _deaths.pop_front();
    if (static_cast<int>(_deaths.size()) < QUICK_DEATHS || now - _deaths.back() >= RESTART_PAUSE) return true;
    error = "it keeps dying (" + std::to_string(_deaths.size()) + " times in a minute); the next start waits";
    return false;
}

void ChromiumBackend::NoteDeath() {
    if (_deathNoted || !_browser || _browser->IsRunning()) return;
    _deathNoted = true;
    _deaths.push_back(std::chrono::steady_clock::now());
}

bool ChromiumBackend::EnsureBrowser(std::string& error) {
    // A death the pipe has seen since the last frame counts now.
    if (_browser) _browser->Poll();
    if (IsBrowserRunning()) return true;
    NoteDeath();
    if (!MayStartBrowser(error)) return false;
    cdp::BrowserOptions options;
    options.executable = WebViewSettings::BrowserExecutable();
    options.profileFolder = DataFolders::Persistent() / "browser-profile";
    options.cacheFolder = DataFolders::Cache() / "browser";
    options.autoplay = WebViewSettings::Autoplay();
    options.language = WebViewSettings::Language();
    if (WebViewSettings::PrivateDisplay()) options.privateDisplay = PRIVATE_DISPLAY_SIZE;
    // A fresh object per start: pages of a dead browser keep the old one (closed) alive.
    auto browser = std::make_shared<cdp::Browser>();
    if (!browser->Start(options, error)) {
        if (!options.privateDisplay) return false;
        eng::Log::Warning("[Browser] No private display (" + error + "): the pages run headless");
        options.privateDisplay.reset();
        browser = std::make_shared<cdp::Browser>();
        if (!browser->Start(options, error)) return false;
    }
    _browser = std::move(browser);
    _deathNoted = false;
    eng::FrameServices::Add(this);
    return true;
}

eng::Task<std::shared_ptr<ChromiumWebPage>> ChromiumBackend::CreatePage() {
    eng::Task<std::shared_ptr<ChromiumWebPage>> spare = std::exchange(_spare, {});
    if (spare.IsValid()) {
        std::shared_ptr<ChromiumWebPage> page = co_await spare;
        // A death the pipe has seen since the last frame ends the page now.
        if (_browser) _browser->Poll();
        if (page && page->IsAlive()) co_return page;
    }
    eng::Task<std::shared_ptr<ChromiumWebPage>> making = MakePage();
    co_return co_await making;
}

void ChromiumBackend::Prewarm() {
    const bool spareFailed = _spare.IsDone() && (_spare.IsFaulted() || !_spare.Result());
    if (_spare.IsValid() && !spareFailed) return;
    _spare = MakeSparePage();
}

// A failure is only logged: the request that comes next makes a page of its own.
eng::Task<std::shared_ptr<ChromiumWebPage>> ChromiumBackend::MakeSparePage() {
    try {
        eng::Task<std::shared_ptr<ChromiumWebPage>> making = MakePage();
        std::shared_ptr<ChromiumWebPage> page = co_await making;
        eng::Log::Info("[Browser] A page is ready ahead of the next opening");
        co_return page;
    } catch (...) {
        eng::Log::Warning("[Browser] No page made ahead: " +
                          eng::DescribeException(std::current_exception()));
    }
    co_return nullptr;
}

eng::Task<std::shared_ptr<ChromiumWebPage>> ChromiumBackend::MakePage() {
    std::string error;
    if (!EnsureBrowser(error)) throw std::runtime_error("the browser did not start: " + error);
    std::shared_ptr<cdp::Browser> browser = _browser;
    // A new page may be put in a renderer that is dying (the one the browser keeps ready for the
    // next page, ended with the one that crashed): it dies before it is used, and one more is made.
    for (int attempt = 1;; ++attempt) {
        cdp::PageSession session = co_await OpenTarget(*browser);
        auto page = std::make_shared<ChromiumWebPage>(browser, std::move(session));
        eng::Task<void> starting = page->Initialize();
        try {
            co_await starting;
            co_return page;
        } catch (const eng::TaskCanceled&) {
            throw;
        } catch (const std::exception& error) {
            if (attempt == MAX_PAGE_ATTEMPTS || page->IsAlive() || !browser->IsRunning()) throw;
            eng::Log::Warning(std::string("[Browser] A new page died while starting, another is made: ") +
                              error.what());
        }
    }
}

void ChromiumBackend::Shutdown() {
    eng::FrameServices::Remove(this);
    if (!_browser) return;
    _spare = {};
    _browser->Shutdown();
    _browser.reset();
    _deaths.clear();
}

void ChromiumBackend::OnFrame() {
    if (!_browser) return;
    _browser->Poll();
    NoteDeath();
}

}  // namespace plat
