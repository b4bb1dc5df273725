// PageResetter: the stop, the media scripts, the blank and home loads and the wait for a load.
#include "webview/PageResetter.h"

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "platform/uri/Uri.h"

using namespace eng;

namespace {

constexpr int LOAD_WATCHDOG_PERIOD_MS = 50;
constexpr const char* FALLBACK_BLANK_PREFIX = "data:text/html;charset=utf-8,";
constexpr const char* FALLBACK_BLANK_HTML =
    "<!doctype html><html><head><meta charset='utf-8'></head><body></body></html>";

constexpr const char* KILL_AUDIO_SCRIPT =
    "try{document.querySelectorAll('video,audio').forEach(m=>{m.pause();m.src='';m.load();});}catch(e){}";
constexpr const char* PAUSE_MEDIA_SCRIPT =
    "try{document.querySelectorAll('video,audio').forEach(m=>{m.pause();});}catch(e){}";
constexpr const char* MUTE_MEDIA_SCRIPT =
    "try{document.querySelectorAll('video,audio').forEach(m=>{m.muted=true;});}catch(e){}";

// Runs a script in every frame of the page (an embedded player's too); a failure is logged. Done
// completes when it has run.
Task<void> RunScriptAsync(std::shared_ptr<plat::IWebPage> page, std::string script, TaskSource<void> done) {
    try {
        Task<void> run = page->RunScriptInEveryFrame(script);
        co_await run;
    } catch (...) {
        LogFailure("[Router] Page script error", std::current_exception());
    }
    done.TrySetResult();
}

Task<void> CompleteAfterAsync(int ms, TaskSource<void> done) {
    Task<void> wait = Delay(ms);
    co_await wait;
    done.TrySetResult();
}

// The script in every frame, waited for SCRIPT_TIMEOUT_MS at most: a page that does not answer (a
// renderer stuck in a loop) holds the reset no longer; the script may still run later.
Task<void> RunScriptWithinLimitAsync(std::shared_ptr<plat::IWebPage> page, std::string script) {
    TaskSource<void> done;
    RunScriptAsync(std::move(page), std::move(script), done).Detach();
    CompleteAfterAsync(PageResetter::SCRIPT_TIMEOUT_MS, done).Detach();
    Task<void> first = done.GetTask();
    co_await first;
}

// The blank document, or a data address of an empty one when the page refuses documents.
void LoadBlankPage(plat::IWebPage& page, const std::string& html) {
    if (RunLoggingFailure("[Router] Blank page error", [&] { page.LoadHtml(html); })) return;
    RunLoggingFailure("[Router] Blank address error", [&] {
        page.LoadUrl(FALLBACK_BLANK_PREFIX + plat::Uri::EscapeDataString(FALLBACK_BLANK_HTML));
    });
}

Task<void> ClearPageAsync(std::shared_ptr<plat::IWebPage> page, bool hardReset, std::string blankHtml) {
    RunLoggingFailure("[Router] Page stop error", [&] { page->StopLoad(); });
    if (!hardReset) co_return;
    Task<void> kill = RunScriptWithinLimitAsync(page, KILL_AUDIO_SCRIPT);
    co_await kill;
    LoadBlankPage(*page, blankHtml);
    Task<bool> blank = PageResetter::WaitForLoadCompleteAsync(page, PageResetter::BLANK_LOAD_TIMEOUT_MS);
    co_await blank;
}

// One wait for a load to finish: completed by the progress handler or by the watchdog, first wins.
struct LoadWait {
    TaskSource<bool> result;
    std::weak_ptr<plat::IWebPage> page;
    ListenerId listener = 0;
    bool done = false;

    void Finish(bool loaded) {
        done = true;
        if (auto live = page.lock()) live->LoadProgressChanged.RemoveListener(listener);
        result.TrySetResult(loaded);
    }
};

// Checks every 50 ms until the load is done or the time limit has passed. It holds only the wait,
// so it may outlive whoever waits.
Task<void> LoadWatchdogAsync(std::shared_ptr<LoadWait> wait, int timeoutMs) {
    const double started = Time::RealtimeSinceStartup();
    while (!wait->done && (Time::RealtimeSinceStartup() - started) * 1000.0 < timeoutMs) {
        Task<void> tick = Delay(LOAD_WATCHDOG_PERIOD_MS);
        co_await tick;
    }
    if (!wait->done) wait->Finish(false);
}

}  // namespace

Task<void> PageResetter::ClearAsync(std::shared_ptr<plat::IWebPage> page) const {
    return ClearPageAsync(std::move(page), hardReset, blankHtml);
}

Task<void> PageResetter::OpenHomeAsync(std::shared_ptr<plat::IWebPage> page, std::string url) {
    RunLoggingFailure("[Router] Home page error", [&] { page->LoadUrl(url); });
    Task<bool> home = WaitForLoadCompleteAsync(page, HOME_LOAD_TIMEOUT_MS);
    co_await home;
}

Task<void> PageResetter::PauseMediaAsync(std::shared_ptr<plat::IWebPage> page, bool mute, bool pauseVideos) {
    try {
        if (pauseVideos) {
            Task<void> pause = page->RunScriptInEveryFrame(PAUSE_MEDIA_SCRIPT);
            co_await pause;
        }
        if (mute) {
            Task<void> silence = page->RunScriptInEveryFrame(MUTE_MEDIA_SCRIPT);
            co_await silence;
        }
    } catch (...) {
        LogFailure("[Router] Media pause error", std::current_exception());
    }
}

Task<bool> PageResetter::WaitForLoadCompleteAsync(std::shared_ptr<plat::IWebPage> page, int timeoutMs) {
    if (!page) co_return true;
    auto wait = std::make_shared<LoadWait>();
    wait->page = page;
    wait->listener = page->LoadProgressChanged.AddListener([wait](float progress) {
        if (progress >= 1 && !wait->done) wait->Finish(true);
    });
    LoadWatchdogAsync(wait, timeoutMs).Detach();
    Task<bool> finished = wait->result.GetTask();
    co_return co_await finished;
}
