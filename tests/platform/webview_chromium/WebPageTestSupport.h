// Test fixture for page handles on the app's real Chromium: one browser and one nginx per suite,
// a fresh engine and page per test, and waits for tasks and events with real-time deadlines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Task.h"
#include "platform/webview/chromium/ChromiumWebPage.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"

namespace chromium_test {

constexpr double PAGE_DEADLINE_SECONDS = 15;

class WebPageTest : public testing::Test {
protected:
    // Starts nginx and points the persistent data folder (so the browser profile) at a temporary
    // folder; the browser itself starts with the first page, with autoplay on.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static testing_support::NginxServer& Server() { return *_server; }
    testing_support::EngineHarness& Engine() { return *_engine; }
    plat::ChromiumWebPage& Page() { return *_page; }

    std::shared_ptr<plat::ChromiumWebPage> NewPage();
    // Runs frames until the task is done (failing the test on the deadline) and returns it.
    template <class T>
    eng::Task<T> Finish(eng::Task<T> task) {
        EXPECT_TRUE(_engine->RunUntilReal([&] { return task.IsDone(); }, PAGE_DEADLINE_SECONDS))
            << "task timed out";
        return task;
    }
    template <class T>
    T Await(eng::Task<T> task) {
        task = Finish(std::move(task));
        if (task.IsFaulted()) ADD_FAILURE() << task.ErrorText();
        return task.IsDone() && !task.IsFaulted() ? task.Result() : T{};
    }
    std::string Run(const std::string& script) { return Await(_page->ExecuteJavaScript(script)); }
    bool RunUntil(const std::function<bool()>& condition) {
        return _engine->RunUntilReal(condition, PAGE_DEADLINE_SECONDS);
    }
    // Loads the URL and waits for its progress 1.
    void LoadAndWait(const std::string& url);
    // Writes an HTML page on the server and returns its URL.
    static std::string ServePage(const std::string& name, const std::string& html);

private:
    static inline std::unique_ptr<testing_support::NginxServer> _server;
    static inline std::unique_ptr<testing_support::TempDir> _dataFolder;
    static inline std::unique_ptr<testing_support::ScopedSingletons> _singletons;
    std::unique_ptr<testing_support::EngineHarness> _engine;
    std::shared_ptr<plat::ChromiumWebPage> _page;
};

// How a page's pixels reach the app: the headless browser's screencast, or the page's own window on
// the browser's private display.
enum class PageFrames { Screencast, PrivateDisplay };
std::string PageFramesName(const testing::TestParamInfo<PageFrames>& info);

// For what must hold whichever way the pixels come: the browser restarts when the way changes.
class BothFrameSourcesTest : public WebPageTest, public testing::WithParamInterface<PageFrames> {
protected:
    void SetUp() override;
};

#define INSTANTIATE_FOR_BOTH_FRAME_SOURCES(fixture)                                                   \
    INSTANTIATE_TEST_SUITE_P(, fixture,                                                               \
                             testing::Values(chromium_test::PageFrames::Screencast,                   \
                                             chromium_test::PageFrames::PrivateDisplay),              \
                             chromium_test::PageFramesName)

// What a page raised, in order: "progress 0", "url <u>", "progress 1", "console <text>".
struct PageEventLog {
    explicit PageEventLog(plat::IWebPage& page);
    std::vector<std::string> events;
    bool Has(const std::string& event) const;
};

}  // namespace chromium_test
