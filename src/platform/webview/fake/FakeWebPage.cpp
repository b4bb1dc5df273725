// FakeWebPage: recording, scripted answers, configurable failures and simulated page events.
#include "platform/webview/fake/FakeWebPage.h"

#include <stdexcept>

namespace plat {

void FakeWebPage::LoadUrl(const std::string& url) {
    // The failure is checked before recording, so a LoadUrl that throws leaves no entry in Loads.
    ThrowIfFailing(Call::LoadUrl);
    _loads.push_back({false, url, ""});
}

void FakeWebPage::LoadHtml(const std::string& html, const std::string& baseUrl) {
    ThrowIfFailing(Call::LoadHtml);
    _loads.push_back({true, html, baseUrl});
}

eng::Task<std::string> FakeWebPage::ExecuteJavaScript(const std::string& script) {
    // Recorded before the failure check, unlike a load: a script told to fail still shows up in
    // ScriptsRun.
    _scriptsRun.push_back(script);
    eng::Task<std::string> failed;
    if (FailedTask(Call::ExecuteJavaScript, failed)) return failed;
    // A script handler set by the test may throw; a std::exception becomes a failed task carrying
    // its message, so the caller sees it the same way as a configured failure.
    try {
        return eng::Task<std::string>::FromResult(ScriptResult(script));
    } catch (const std::exception& e) {
        return eng::Task<std::string>::FromError(e.what());
    }
}

eng::Task<void> FakeWebPage::RunScriptInEveryFrame(const std::string& script) {
    _scriptsRun.push_back(script);
    eng::Task<void> failed;
    if (FailedTask(Call::ExecuteJavaScript, failed)) return failed;
    return eng::Task<void>::FromResult();
}

NavigationDecision FakeWebPage::SimulateNavigationRequest(const std::string& url, bool startedByApp) {
    // Calling an empty std::function would throw, so a missing filter is handled first.
    if (!_navigationFilter) return NavigationDecision::Allow();
    return _navigationFilter(NavigationRequest{url, startedByApp});
}

void FakeWebPage::StopLoad() {
    ThrowIfFailing(Call::StopLoad);
    ++_stopLoadCount;
}

void FakeWebPage::Reload() {
    ThrowIfFailing(Call::Reload);
    ++_reloadCount;
}

void FakeWebPage::GoBack() {
    ThrowIfFailing(Call::GoBack);
    // Counted before the empty check, so a request with nowhere to go still counts.
    ++_goBackCount;
    if (_back.empty()) return;
    // The current URL goes to the front because the forward list is nearest first. With back [a,
    // b], current c and forward [d], the result is back [a], current b, forward [c, d].
    _forward.insert(_forward.begin(), _url);
    _url = _back.back();
    _back.pop_back();
}

void FakeWebPage::GoForward() {
    ThrowIfFailing(Call::GoForward);
    ++_goForwardCount;
    if (_forward.empty()) return;
    // Mirror of GoBack: the current URL goes to the end of the back list, which is oldest first,
    // and the nearest forward entry becomes current.
    _back.push_back(_url);
    _url = _forward.front();
    _forward.erase(_forward.begin());
}

eng::Task<bool> FakeWebPage::CanGoBack() {
    eng::Task<bool> failed;
    if (FailedTask(Call::CanGoBack, failed)) return failed;
    return HistoryAnswer(!_back.empty());
}

eng::Task<bool> FakeWebPage::CanGoForward() {
    eng::Task<bool> failed;
    if (FailedTask(Call::CanGoForward, failed)) return failed;
    return HistoryAnswer(!_forward.empty());
}

eng::Task<bool> FakeWebPage::HistoryAnswer(bool answer) {
    if (!_holdHistoryAnswers) return eng::Task<bool>::FromResult(answer);
    // Entries stay in the list once answered, so the index of a question never shifts.
    _heldHistoryAnswers.push_back({eng::TaskSource<bool>(), answer, false});
    return _heldHistoryAnswers.back().source.GetTask();
}

bool FakeWebPage::AnswerHeldHistoryQuestion(size_t index) {
    if (index >= _heldHistoryAnswers.size() || _heldHistoryAnswers[index].answered) return false;
    // Copied out first: the answer may resume a routine that asks again and grows the list.
    HeldHistoryAnswer held = _heldHistoryAnswers[index];
    // Marked in the list, not in the copy, and before the result is set: a resumed routine that
    // answers the same index again gets false.
    _heldHistoryAnswers[index].answered = true;
    held.source.TrySetResult(held.answer);
    return true;
}

std::string FakeWebPage::Url() const {
    ThrowIfFailing(Call::Url);
    return _url;
}

std::string FakeWebPage::Title() const {
    ThrowIfFailing(Call::Title);
    return _title;
}

eng::Task<std::vector<uint8_t>> FakeWebPage::CaptureScreenshot() {
    ++_screenshotCount;
    eng::Task<std::vector<uint8_t>> failed;
    if (FailedTask(Call::CaptureScreenshot, failed)) return failed;
    return eng::Task<std::vector<uint8_t>>::FromResult(_screenshot);
}

std::vector<std::string> FakeWebPage::LoadedUrls() const {
    std::vector<std::string> urls;
    for (const Load& load : _loads) {
        // HTML loads are skipped, so positions here need not match those in Loads.
        if (!load.isHtml) urls.push_back(load.content);
    }
    return urls;
}

void FakeWebPage::ClearRecords() {
    _loads.clear();
    _scriptsRun.clear();
    _stopLoadCount = _reloadCount = _goBackCount = _goForwardCount = _screenshotCount = 0;
}

void FakeWebPage::SetHistory(std::vector<std::string> back, std::vector<std::string> forward) {
    _back = std::move(back);
    _forward = std::move(forward);
}

void FakeWebPage::ForgetHistory() {
    ++_forgetHistoryCount;
    _back.clear();
    _forward.clear();
}

void FakeWebPage::SimulateGone(const std::string& reason) {
    // Gone is raised at most once, and the flag is cleared first so that handlers already see
    // IsAlive as false.
    if (!_alive) return;
    _alive = false;
    Gone.Invoke(reason);
}

void FakeWebPage::Fail(Call call, std::string error) { _failures[call] = std::move(error); }

void FakeWebPage::SimulateLoad(const std::string& url) {
    // An empty URL means nothing was current yet, so it makes no history entry: loading a and then
    // b from a new page leaves back [a].
    if (!_url.empty()) _back.push_back(_url);
    _forward.clear();
    // Set before the events are raised, so a handler that reads Url gets the new address.
    _url = url;
    LoadProgressChanged.Invoke(0.0f);
    UrlChanged.Invoke(url);
    LoadProgressChanged.Invoke(1.0f);
}

void FakeWebPage::SimulateLoadFailure(const std::string& url) {
    // The history lists stay as they were, and the requested address reaches listeners only
    // through LoadFailed.
    _url = ERROR_PAGE_URL;
    LoadProgressChanged.Invoke(0.0f);
    UrlChanged.Invoke(_url);
    LoadFailed.Invoke(url);
    LoadProgressChanged.Invoke(1.0f);
}

void FakeWebPage::SimulateUrlChange(const std::string& url) {
    _url = url;
    UrlChanged.Invoke(url);
}

void FakeWebPage::ThrowIfFailing(Call call) const {
    auto failure = _failures.find(call);
    if (failure != _failures.end()) throw std::runtime_error(failure->second);
}

template <class T>
bool FakeWebPage::FailedTask(Call call, eng::Task<T>& task) const {
    // Returns false and leaves `task` untouched when no failure is configured; the entry is not
    // consumed, so the call keeps failing until Succeed.
    auto failure = _failures.find(call);
    if (failure == _failures.end()) return false;
    task = eng::Task<T>::FromError(failure->second);
    return true;
}

std::string FakeWebPage::ScriptResult(const std::string& script) const {
    if (_scriptHandler) return _scriptHandler(script);
    auto scripted = _scriptResults.find(script);
    return scripted != _scriptResults.end() ? scripted->second : _defaultScriptResult;
}

}  // namespace plat
