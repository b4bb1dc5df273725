// RouterTestSupport: a router scene on the headless engine with fake pages from the page factory,
// a rule that records what the router asks of it, and a URL handler standing in for the masks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/PlatformRuleBase.h"
#include "webview/RouterUrlHandler.h"

// A rule that handles URLs containing `match` and rewrites them to `answer`; it records every call
// of its copies into `journal` (shared with the asset) and can be told to throw.
class RecordingRule : public PlatformRuleBase {
public:
    struct Journal {
        std::vector<std::string> calls;
    };

    explicit RecordingRule(std::string ruleName, std::string match = "", std::string answer = "")
        : PlatformRuleBase(std::move(ruleName)), _match(std::move(match)), _answer(std::move(answer)) {}

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    bool throwOnInitialize = false;
    bool throwOnRewrite = false;
    bool throwOnConsole = false;

    std::unique_ptr<PlatformRuleBase> Clone() const override {
        return std::make_unique<RecordingRule>(*this);
    }
    void Initialize(ChannelWebViewRouter* router, std::shared_ptr<plat::IWebPage> webView,
                    bool verbose) override;
    bool CanHandle(const std::string& url) override;
    std::optional<std::string> TryRewriteUrl(const std::string& url, bool isNavigationEvent) override;
    void OnConsoleMessage(const std::string& message) override;
    void OnRouterDisabled() override;

private:
    std::string _match;
    std::string _answer;
};

// Stands in for the mask controller: records each URL the router hands it.
class RecordingUrlHandler : public RouterUrlHandler {
public:
    std::vector<std::string> urls;
    void HandleUrlChanged(const std::string& url) override { urls.push_back(url); }
};

// The scene: "Router" (the router) with "Panel" (a canvas, inactive) holding "WebView" (a 3D web
// view, inactive), an inactive extra canvas "Extra", a loading indicator, buttons and texts.
class RouterFixture : public ::testing::Test {
protected:
    RouterFixture();
    ~RouterFixture() override;

    // Builds the scene; `configure` sets the router's fields before it wakes.
    ChannelWebViewRouter& Build(const std::function<void(ChannelWebViewRouter&)>& configure = {});
    // Runs frames until the task has ended; fails the test when it does not.
    template <class T>
    void Finish(const eng::Task<T>& task) {
        ASSERT_TRUE(engine.RunUntil([&] { return task.IsDone(); })) << "the task did not end";
    }
    // Opens `url` and runs until the opening has ended.
    void OpenAndFinish(const std::string& url);
    // Pages are handed out only when the test releases them.
    void HoldPages() { holdPages = true; }
    void ReleasePage();

    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
    std::shared_ptr<plat::FakeWebPage> page = std::make_shared<plat::FakeWebPage>();
    bool holdPages = false;
    int pagesAsked = 0;
    std::vector<eng::TaskSource<std::shared_ptr<plat::IWebPage>>> heldPages;

    ChannelWebViewRouter* router = nullptr;
    eng::SceneObject* panel = nullptr;
    eng::SceneObject* extra = nullptr;
    eng::SceneObject* webViewObject = nullptr;
    eng::SceneObject* indicator = nullptr;
    eng::Button* backButton = nullptr;
    eng::Button* forwardButton = nullptr;
    eng::Button* reloadButton = nullptr;
    eng::Button* stopButton = nullptr;
    eng::Text* urlText = nullptr;
    eng::Text* titleText = nullptr;
    std::vector<std::string> externalOpens;

    // Everything the router raised, in order.
    std::vector<std::string> urlEvents;
    std::vector<bool> loadingEvents;
    int historyEvents = 0;
};
