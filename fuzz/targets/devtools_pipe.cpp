// Fuzz target: what the browser writes on its control pipe, as the app's browser object and one page
// handle read it: NUL-separated messages that answer the commands they send (ids from 1, in the order
// sent: the browser's start-up, the page's start-up one at a time, then a page request, a history step,
// a script, a screenshot, a script in every frame, a history question) and events of the browser or
// of the page's session "S". Every command and every task must complete, and no field read may go
// past a value or recurse without bound.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "FuzzInput.h"
#include "engine/core/MainThread.h"
#include "platform/webview/chromium/Browser.h"
#include "platform/webview/chromium/ChromiumWebPage.h"

namespace {

// Delivers what the browser wrote and runs the continuations of the tasks it completed, until the
// connection has closed (the input's end of file) and nothing is left to run.
void PumpUntilClosed(plat::cdp::Browser& browser) {
    while (browser.IsRunning() && browser.WaitForInbound(std::chrono::seconds(5))) {
        browser.Poll();
        eng::MainThread::RunPending();
    }
    browser.Poll();
    eng::MainThread::RunPending();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static const bool bound = (eng::MainThread::BindToCurrentThread(), true);
    (void)bound;
    int toBrowser[2], fromBrowser[2];
    if (pipe2(toBrowser, O_CLOEXEC) != 0) return 0;
    if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
        close(toBrowser[0]);
        close(toBrowser[1]);
        return 0;
    }
    bool pageAnswered = false;
    std::vector<eng::Task<void>> started;
    std::vector<eng::Task<bool>> questions;
    std::vector<eng::Task<std::string>> scripts;
    std::vector<eng::Task<std::vector<uint8_t>>> screenshots;
    {
        auto browser = std::make_shared<plat::cdp::Browser>();
        browser->Attach(toBrowser[1], fromBrowser[0]);
        auto page = std::make_shared<plat::ChromiumWebPage>(
            browser, plat::cdp::PageSession(browser->GetConnection(), "T", "S"));
        started.push_back(page->Initialize());
        browser->CreatePage([&](std::optional<plat::cdp::PageSession>, const std::string&) { pageAnswered = true; });
        page->GoBack();
        scripts.push_back(page->ExecuteJavaScript("document.title"));
        screenshots.push_back(page->CaptureScreenshot());
        started.push_back(page->RunScriptInEveryFrame("1"));
        questions.push_back(page->CanGoBack());
        // Written whole, then end of file: everything is read, then the connection closes.
        std::size_t written = 0;
        while (written < size) {
            ssize_t n = write(fromBrowser[1], data + written, size - written);
            if (n <= 0) break;
            written += std::size_t(n);
        }
        close(fromBrowser[1]);
        PumpUntilClosed(*browser);
    }
    eng::MainThread::RunPending();
    close(toBrowser[0]);
    auto allDone = [](const auto& tasks) {
        for (const auto& task : tasks)
            if (!task.IsDone()) return false;
        return true;
    };
    if (!pageAnswered || !allDone(started) || !allDone(questions) || !allDone(scripts) || !allDone(screenshots))
        std::abort();
    return 0;
}
