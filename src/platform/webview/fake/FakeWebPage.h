// FakeWebPage: an in-process page handle for tests. It records what it is asked to load and run,
// raises page events only when the test says, answers scripts and screenshots from what the test
// scripted, and can be told to fail any call.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/webview/IWebPage.h"

namespace plat {

class FakeWebPage : public IWebPage {
public:
    // The calls that can be made to fail.
    enum class Call {
        LoadUrl,
        LoadHtml,
        ExecuteJavaScript,
        StopLoad,
        Reload,
        GoBack,
        GoForward,
        CanGoBack,
        CanGoForward,
        Url,
        Title,
        CaptureScreenshot
    };

    // One LoadUrl or LoadHtml request.
    struct Load {
        bool isHtml = false;
        std::string content;  // the URL, or the HTML document
        std::string baseUrl;  // LoadHtml only
        bool operator==(const Load&) const = default;
    };

    // The address of the browser's own error page.
    static constexpr const char* ERROR_PAGE_URL = "chrome-error://chromewebdata/";

    using ScriptHandler = std::function<std::string(const std::string& script)>;

    // --- IWebPage ---------------------------------------------------------------------------
    // Navigation calls only record the request: the test raises the page's answer with Simulate*.
    void LoadUrl(const std::string& url) override;
    void LoadHtml(const std::string& html, const std::string& baseUrl = "") override;
    eng::Task<std::string> ExecuteJavaScript(const std::string& script) override;
    void StopLoad() override;
    void Reload() override;
    // Moves through the history lists and sets the current URL; raises no event.
    void GoBack() override;
    void GoForward() override;
    eng::Task<bool> CanGoBack() override;
    eng::Task<bool> CanGoForward() override;
    std::string Url() const override;
    std::string Title() const override;
    eng::Task<std::vector<uint8_t>> CaptureScreenshot() override;
    WebPageKind Kind() const override { return _kind; }
    void* NativeHandle() const override { return _nativeHandle; }
    void SetNavigationFilter(NavigationFilter filter) override { _navigationFilter = std::move(filter); }
    // Recorded among ScriptsRun like ExecuteJavaScript, and failing with it.
    eng::Task<void> RunScriptInEveryFrame(const std::string& script) override;
    // Empties the back and forward lists.
    void ForgetHistory() override;
    bool IsAlive() const override { return _alive; }

    // --- What the page did --------------------------------------------------------------------
    const std::vector<Load>& Loads() const { return _loads; }
    // The URLs of the LoadUrl requests, in order.
    std::vector<std::string> LoadedUrls() const;
    const std::vector<std::string>& ScriptsRun() const { return _scriptsRun; }
    int StopLoadCount() const { return _stopLoadCount; }
    int ReloadCount() const { return _reloadCount; }
    int GoBackCount() const { return _goBackCount; }
    int GoForwardCount() const { return _goForwardCount; }
    int ScreenshotCount() const { return _screenshotCount; }
    void ClearRecords();

    // --- Scripting the page -------------------------------------------------------------------
    void SetUrl(std::string url) { _url = std::move(url); }
    void SetTitle(std::string title) { _title = std::move(title); }
    void SetKind(WebPageKind kind) { _kind = kind; }
    void SetNativeHandle(void* handle) { _nativeHandle = handle; }
    // Back list oldest first, forward list nearest first.
    void SetHistory(std::vector<std::string> back, std::vector<std::string> forward);
    const std::vector<std::string>& BackHistory() const { return _back; }
    const std::vector<std::string>& ForwardHistory() const { return _forward; }

    // A script's result: the handler's answer when one is set, else the scripted result for that
    // exact script, else the default result ("" unless set).
    void SetScriptResult(const std::string& script, std::string result) {
        _scriptResults[script] = std::move(result);
    }
    void SetScriptHandler(ScriptHandler handler) { _scriptHandler = std::move(handler); }
    void SetDefaultScriptResult(std::string result) { _defaultScriptResult = std::move(result); }
    void SetScreenshot(std::vector<uint8_t> png) { _screenshot = std::move(png); }

    // From now on `call` fails with `error`: a task call gives a failed task, any other call throws
    // std::runtime_error. Succeed(call) undoes it.
    void Fail(Call call, std::string error = "fake page failure");
    void Succeed(Call call) { _failures.erase(call); }

    // --- Raising page events --------------------------------------------------------------------
    // A completed navigation: the current URL moves to the back list (the forward list is cleared),
    // `url` becomes current, then progress 0, the URL change and progress 1 are raised.
    void SimulateLoad(const std::string& url);
    // An address change without a load (redirect, in-page navigation): sets the URL, raises the change.
    void SimulateUrlChange(const std::string& url);
    // A load of `url` that failed as the browser reports it: the error page becomes current
    // (ERROR_PAGE_URL), then progress 0, its URL change, the failure and progress 1 are raised.
    void SimulateLoadFailure(const std::string& url);
    void SimulateFirstFrame() { FirstFrameShown.Invoke(); }
    // The page dies (its renderer crashed, its browser went): Gone is raised with `reason`.
    void SimulateGone(const std::string& reason);
    int ForgetHistoryCount() const { return _forgetHistoryCount; }
    // While held, history questions (CanGoBack, CanGoForward) are answered only by
    // AnswerHeldHistoryQuestion, each with what the history was when it was asked.
    void HoldHistoryAnswers() { _holdHistoryAnswers = true; }
    size_t HeldHistoryQuestions() const { return _heldHistoryAnswers.size(); }
    // Answers the held question `index` (in the order asked); false when there is none such.
    bool AnswerHeldHistoryQuestion(size_t index);
    void SimulateProgress(float progress) { LoadProgressChanged.Invoke(progress); }
    void SimulateConsole(const std::string& message) { ConsoleMessageLogged.Invoke(message); }
    // A main-frame navigation asking the filter before it loads; Allow when there is no filter.
    NavigationDecision SimulateNavigationRequest(const std::string& url, bool startedByApp);

private:
    // Throws the configured failure of `call`, if any.
    void ThrowIfFailing(Call call) const;
    // The configured failure of `call` as a failed task, or none.
    template <class T>
    bool FailedTask(Call call, eng::Task<T>& task) const;
    std::string ScriptResult(const std::string& script) const;

    std::vector<Load> _loads;
    NavigationFilter _navigationFilter;
    std::vector<std::string> _scriptsRun;
    int _stopLoadCount = 0;
    int _reloadCount = 0;
    int _goBackCount = 0;
    int _goForwardCount = 0;
    int _screenshotCount = 0;
    int _forgetHistoryCount = 0;
    struct HeldHistoryAnswer {
        eng::TaskSource<bool> source;
        bool answer = false;
        bool answered = false;
    };
    eng::Task<bool> HistoryAnswer(bool answer);
    bool _holdHistoryAnswers = false;
    std::vector<HeldHistoryAnswer> _heldHistoryAnswers;
    bool _alive = true;

    std::string _url;
    std::string _title;
    WebPageKind _kind = WebPageKind::Fake;
    void* _nativeHandle = nullptr;
    std::vector<std::string> _back;
    std::vector<std::string> _forward;

    std::map<std::string, std::string> _scriptResults;
    ScriptHandler _scriptHandler;
    std::string _defaultScriptResult;
    std::vector<uint8_t> _screenshot;
    std::map<Call, std::string> _failures;
};

}  // namespace plat
