// ChromiumWebPage: IWebPage and IWebPageInput as DevTools commands on the page's session, and the
// page's events (navigation, loading, console, screencast) turned into the handle's events and state.
#include "platform/webview/chromium/ChromiumWebPage.h"

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/ThreadCheck.h"
#include "engine/core/WorkerPool.h"
#include "platform/crypto/Base64.h"
#include "platform/image/ImageCodec.h"
#include "platform/webview/NavigationUrls.h"
#include "platform/webview/chromium/ProtocolFields.h"

namespace plat {
namespace {

// Mouse and touch share this choice, each giving its own three DevTools event names. The return
// after the switch covers a value outside the enum.
const char* PointerType(PointerAction action, const char* down, const char* move, const char* up) {
    switch (action) {
        case PointerAction::Down:
            return down;
        case PointerAction::Move:
            return move;
        case PointerAction::Up:
            return up;
    }
    return move;
}

const char* ButtonName(MouseButton button) {
    switch (button) {
        case MouseButton::None:
            return "none";
        case MouseButton::Left:
            return "left";
        case MouseButton::Middle:
            return "middle";
        case MouseButton::Right:
            return "right";
    }
    return "none";
}

// Windows key codes of the editing and moving keys, without which the browser ignores them.
int VirtualKeyCode(const std::string& key) {
    static const std::pair<const char*, int> codes[] = {
        {"Backspace", 8}, {"Tab", 9},         {"Enter", 13},     {"Escape", 27}, {" ", 32},
        {"PageUp", 33},   {"PageDown", 34},   {"End", 35},       {"Home", 36},   {"ArrowLeft", 37},
        {"ArrowUp", 38},  {"ArrowRight", 39}, {"ArrowDown", 40}, {"Delete", 46},
    };
    for (const auto& [name, code] : codes) {
        if (key == name) return code;
    }
    // Letters and digits use the code of their uppercase ASCII character: "a" and "A" both give
    // 65, "5" gives 53. Anything else not in the table, such as ";", gives 0.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
        return std::toupper(static_cast<unsigned char>(key[0]));
    }
    return 0;
}

bool IsPrintable(const std::string& key) {
    // A DOM key value is a single character (possibly multi-byte UTF-8) exactly when it types one.
    if (key.empty()) return false;
    // The first byte of a UTF-8 character tells its length. "é" starts with C3 in hex, so 2 bytes
    // are expected and 2 are there: printable. "Enter" starts with an ASCII byte, so 1 is expected
    // but there are 5: a named key.
    const auto lead = static_cast<unsigned char>(key[0]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return key.size() == length;
}

// A string comes out without quotes and other values as JSON, so the text 42 and the number 42
// look the same to the caller.
std::string ScriptValueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string ConsoleArgumentText(const nlohmann::json& argument) {
    if (const nlohmann::json& value = cdp::Field(argument, "value"); !value.is_null()) return ScriptValueText(value);
    if (auto text = cdp::TextField(argument, "unserializableValue"); !text.empty()) return text;
    return cdp::TextField(argument, "description", cdp::TextField(argument, "type"));
}

std::string HtmlDataUrl(const std::string& html, const std::string& baseUrl) {
    std::string document = html;
    if (!baseUrl.empty()) {
        std::string href;
        // A quote would end the href attribute early, so it is written as %22: a"b becomes a%22b.
        for (char c : baseUrl) href += c == '"' ? std::string("%22") : std::string(1, c);
        document = "<base href=\"" + href + "\">" + document;
    }
    // Base64 keeps characters such as # and % in the HTML from being read as parts of the URL.
    return "data:text/html;charset=utf-8;base64," + Base64Encode(std::string_view(document));
}

// Called by every document's dialog script with {"type", "message"}.
constexpr const char* DIALOG_BINDING = "__tavolinDialog";

// Runs before each document's own scripts: alert, confirm and prompt answer at once as dismissed
// (nothing, false, null) and are told to the app, so the browser never draws a dialog in the page's
// window, nor waits on one.
constexpr const char* DIALOG_SCRIPT = R"JS((() => {
  const tell = window.__tavolinDialog;
  const dismissed = (type, answer) => function (message) {
    try {
      if (typeof tell === 'function') tell(JSON.stringify({type, message: message === undefined ? '' : String(message)}));
    } catch (e) {}
    return answer;
  };
  window.alert = dismissed('alert', undefined);
  window.confirm = dismissed('confirm', false);
  window.prompt = dismissed('prompt', null);
})();)JS";

void LogAnsweredDialog(const std::string& type, const std::string& message) {
    eng::Log::Info("[WebPage] Answered the page's " + type + " dialog: " + message);
}

// The coroutines below take their strings from their callers: g++ 12 miscompiles string literals
// inside co_await expressions.
eng::Task<bool> HistoryHasEntryAt(eng::Task<nlohmann::json> reading, int offset) {
    const nlohmann::json history = co_await reading;
    const std::string entriesKey = "entries", indexKey = "currentIndex";
    const nlohmann::json& entries = cdp::Field(history, entriesKey);
    const int target = cdp::IntField(history, indexKey) + offset;
    co_return entries.is_array() && target >= 0 && target < static_cast<int>(entries.size());
}

eng::Task<std::vector<uint8_t>> DecodedImage(eng::Task<nlohmann::json> capture) {
    const nlohmann::json shot = co_await capture;
    const std::string dataKey = "data";
    auto bytes = Base64Decode(cdp::TextField(shot, dataKey));
    if (!bytes) throw std::runtime_error(std::string("Page.captureScreenshot returned no image"));
    co_return std::move(*bytes);
}

}  // namespace

// Screencast frames on their way from the connection to the texture: the newest base64 JPEG waits
// while a worker of the pool decodes one, and the decoded frame waits for the main thread. Only the
// newest of each is kept; one decode runs at a time and one main-thread call is posted at a time.
struct ChromiumWebPage::ScreencastMailbox {
    std::mutex mutex;
    std::string pending;  // base64 JPEG not decoded yet
    uint64_t pendingGeneration = 0;
    bool decoding = false;
    eng::Texture2D ready;  // decoded, not taken yet
    uint64_t readyGeneration = 0;
    bool fresh = false;
    bool posted = false;
    // The worker's alone while it decodes.
    eng::Texture2D work;
    std::vector<eng::Rgba8> spare;

    // Main thread: the newest frame replaces one still waiting; a worker starts if none runs.
    static void Put(const std::shared_ptr<ScreencastMailbox>& mailbox, std::string data, uint64_t generation,
                    const std::weak_ptr<ChromiumWebPage>& page) {
        {
            std::lock_guard lock(mailbox->mutex);
            mailbox->pending = std::move(data);
            mailbox->pendingGeneration = generation;
            if (mailbox->decoding) return;
            mailbox->decoding = true;
        }
        auto decode = [mailbox, page] { mailbox->DecodeWhilePending(page); };
        if (!eng::WorkerPool::Run(decode)) decode();
    }

    // Worker: decodes until nothing is pending, leaving each frame ready and asking the main thread once.
    void DecodeWhilePending(const std::weak_ptr<ChromiumWebPage>& page) {
        for (;;) {
            std::string data;
            uint64_t generation;
            {
                std::lock_guard lock(mutex);
                if (pending.empty()) {
                    decoding = false;
                    return;
                }
                data.swap(pending);
                generation = pendingGeneration;
            }
            auto bytes = Base64Decode(data);
            std::string error;
            if (!bytes || !ImageCodec::Decode(*bytes, work, spare, &error)) {
                eng::Log::Warning("[WebPage] A screencast frame did not decode: " + error);
                continue;
            }
            std::lock_guard lock(mutex);
            ready.SwapContents(work);
            readyGeneration = generation;
            fresh = true;
            if (posted) continue;
            posted = true;
            eng::MainThread::Post([page] {
                if (auto alive = page.lock()) alive->TakeScreencastFrame();
            });
        }
    }
};

ChromiumWebPage::ChromiumWebPage(std::shared_ptr<cdp::Browser> browser, cdp::PageSession session)
    : _browser(std::move(browser)),
      _session(std::move(session)),
      _screencast(std::make_shared<ScreencastMailbox>()) {}

ChromiumWebPage::~ChromiumWebPage() {
    Tasks().CancelAll(true);
    StopWatchingWindow();
    cdp::Connection& connection = _browser->GetConnection();
    for (auto id : _subscriptions) connection.Unsubscribe(id);
    for (const auto& [frameSession, ids] : _frameSubscriptions)
        for (auto id : ids) connection.Unsubscribe(id);
    // A crashed page's target is still there, showing the browser's own crash page: it goes too.
    if (_browser->IsRunning()) _browser->ClosePage(_session.TargetId(), nullptr);
}

// Frames no larger than the view's pixels, so the browser never encodes (and the app never decodes)
// more than the screen shows; every frame the page paints, each sent only once the last is acked.
nlohmann::json ChromiumWebPage::ScreencastParameters() const {
    nlohmann::json parameters = {{"format", "jpeg"}, {"quality", 85}, {"everyNthFrame", 1}};
    // Until the view has a size the limits are left out and the browser picks the frame size.
    if (_framePixels.width > 0 && _framePixels.height > 0) {
        parameters["maxWidth"] = _framePixels.width;
        parameters["maxHeight"] = _framePixels.height;
    }
    return parameters;
}

eng::Task<void> ChromiumWebPage::Initialize() {
    SubscribeToEvents();
    if (_browser->HasCrashed(_session.TargetId())) OnCrashed(nlohmann::json::object());
    // Focus emulation: every page acts as the focused one, as each web view is its own window to the
    // user, so a tapped field takes the typed keys whichever target the browser thinks is in front.
    std::vector<std::pair<std::string, nlohmann::json>> commands = {
        {"Page.enable", nlohmann::json::object()},
        {"Inspector.enable", nlohmann::json::object()},
        {"Emulation.setFocusEmulationEnabled", {{"enabled", true}}},
        {"Page.setLifecycleEventsEnabled", {{"enabled", true}}},
        {"Runtime.enable", nlohmann::json::object()},
        {"Runtime.addBinding", {{"name", DIALOG_BINDING}}},
        {"Page.addScriptToEvaluateOnNewDocument", {{"source", DIALOG_SCRIPT}}}};
    for (auto& command : NavigationCommands()) commands.push_back(std::move(command));
    if (InWindow()) return StartInWindow(std::move(commands));
    commands.emplace_back("Page.startScreencast", ScreencastParameters());
    return SendInOrder(std::move(commands));
}

eng::Task<void> ChromiumWebPage::StartInWindow(std::vector<std::pair<std::string, nlohmann::json>> commands) {
    eng::Task<void> sending = SendInOrder(std::move(commands));
    co_await sending;
    eng::Task<void> opening = OpenWindow();
    co_await opening;
}

eng::Task<void> ChromiumWebPage::SendInOrder(std::vector<std::pair<std::string, nlohmann::json>> commands) {
    for (auto& [method, params] : commands) {
        if (!IsAlive()) throw std::runtime_error("Web page: " + ClosedReason());
        eng::Task<nlohmann::json> sending = SendForResult(method, std::move(params));
        co_await sending;
    }
}

void ChromiumWebPage::SubscribeToEvents() {
    Self self = weak_from_this();
    cdp::Connection& connection = _browser->GetConnection();
    _subscriptions.push_back(connection.SubscribeClosed([self](const std::string& reason) {
        if (auto page = self.lock()) page->OnClosed(reason);
    }));
    _subscriptions.push_back(
        connection.Subscribe("Target.detachedFromTarget", "", [self](const nlohmann::json& params) {
            auto page = self.lock();
            if (page && cdp::TextField(params, "sessionId") == page->_session.SessionId())
                page->OnClosed("page target closed");
        }));
    // Also told on the browser's own session: the page's may not exist yet when its renderer dies.
    _subscriptions.push_back(
        connection.Subscribe("Target.targetCrashed", "", [self](const nlohmann::json& params) {
            auto page = self.lock();
            if (page && cdp::TextField(params, "targetId") == page->_session.TargetId()) page->OnCrashed(params);
        }));
    Subscribe("Inspector.targetCrashed", &ChromiumWebPage::OnCrashed);
    Subscribe("Page.javascriptDialogOpening", &ChromiumWebPage::OnDialogOpening);
    Subscribe("Runtime.bindingCalled", &ChromiumWebPage::OnDialogDismissed);
    Subscribe("Page.frameNavigated", &ChromiumWebPage::OnFrameNavigated);
    Subscribe("Page.navigatedWithinDocument", &ChromiumWebPage::OnNavigatedWithinDocument);
    Subscribe("Page.frameStartedLoading", &ChromiumWebPage::OnFrameStartedLoading);
    Subscribe("Page.frameStoppedLoading", &ChromiumWebPage::OnFrameStoppedLoading);
    Subscribe("Page.lifecycleEvent", &ChromiumWebPage::OnLifecycleEvent);
    Subscribe("Runtime.consoleAPICalled", &ChromiumWebPage::OnConsoleApiCalled);
    Subscribe("Page.screencastFrame", &ChromiumWebPage::OnScreencastFrame);
    SubscribeToNavigationEvents();
}

void ChromiumWebPage::Subscribe(const std::string& method,
                                void (ChromiumWebPage::*handler)(const nlohmann::json&)) {
    Self self = weak_from_this();
    _subscriptions.push_back(_session.Subscribe(method, [self, handler](const nlohmann::json& params) {
        // The locked pointer keeps the page alive until the handler returns, even if a listener
        // called by it drops the last outside reference.
        if (auto page = self.lock()) ((*page).*handler)(params);
    }));
}

// For commands whose answer the page does not need: nothing waits for it, and a failure is only
// logged. The callback has its own copy of the method name because it can run after this call has
// returned.
void ChromiumWebPage::SendLogged(const std::string& method, nlohmann::json params) {
    _session.Send(method, std::move(params), [method](const cdp::CommandResult& result) {
        if (!result.ok) eng::Log::Warning("[WebPage] " + method + " failed: " + result.error);
    });
}

// Turns the callback into a task. The callback holds a copy of the source, which completes the
// task returned here; a failed command makes the co_await throw with the method's name in the
// message.
eng::Task<nlohmann::json> ChromiumWebPage::SendForResult(const std::string& method, nlohmann::json params) {
    eng::TaskSource<nlohmann::json> source;
    _session.Send(method, std::move(params), [source, method](const cdp::CommandResult& result) {
        if (result.ok) {
            source.TrySetResult(result.value);
        } else {
            source.TrySetError(method + " failed: " + result.error);
        }
    });
    return source.GetTask();
}

void ChromiumWebPage::LoadUrl(const std::string& url) {
    // A refused address leaves the current page as it is and is not noted as an app navigation.
    if (IsRefusedMainFrameUrl(url)) {
        eng::Log::Warning("[WebPage] Refused to load " + url);
        return;
    }
    // Noted before the command goes out, as Reload and GoToHistoryOffset do too, so the note is in
    // place when the events of the load arrive.
    NoteAppNavigation(url);
    _session.Navigate(url, [url](const cdp::CommandResult& result) {
        if (!result.ok) eng::Log::Warning("[WebPage] Loading " + url + " failed: " + result.error);
    });
}

void ChromiumWebPage::LoadHtml(const std::string& html, const std::string& baseUrl) {
    const std::string url = HtmlDataUrl(html, baseUrl);
    NoteAppNavigation(url);
    _session.Navigate(url, [](const cdp::CommandResult& result) {
        if (!result.ok) eng::Log::Warning("[WebPage] Loading HTML failed: " + result.error);
    });
}

// The result comes back as text: a string as it is, an object as JSON such as {"a":1}. A script
// that fails makes the task fail.
eng::Task<std::string> ChromiumWebPage::ExecuteJavaScript(const std::string& script) {
    eng::TaskSource<std::string> source;
    _session.Evaluate(script, [source](const cdp::CommandResult& result) {
        if (result.ok) {
            source.TrySetResult(ScriptValueText(result.value));
        } else {
            source.TrySetError("JavaScript failed: " + result.error);
        }
    });
    return source.GetTask();
}

void ChromiumWebPage::StopLoad() { SendLogged("Page.stopLoading", nlohmann::json::object()); }

// The last address the page was allowed to stand on, never one its script set without being allowed.
void ChromiumWebPage::Reload() {
    const std::string allowed = LastAllowedUrl();
    // While a refused address is being left, the browser's current entry is that address.
    if (!allowed.empty() && (allowed != _url || _showsRefused || RefusalPending())) {
        LoadUrl(allowed);
        return;
    }
    NoteAppNavigation(_url);
    SendLogged("Page.reload", nlohmann::json::object());
}

void ChromiumWebPage::GoBack() { GoToHistoryOffset(-1); }

void ChromiumWebPage::GoForward() { GoToHistoryOffset(+1); }

void ChromiumWebPage::GoToHistoryOffset(int offset) {
    Self self = weak_from_this();
    _session.Send("Page.getNavigationHistory", nlohmann::json::object(),
                  [self, offset](const cdp::CommandResult& result) {
                      auto page = self.lock();
                      if (!page) return;
                      if (!result.ok) {
                          eng::Log::Warning("[WebPage] Reading the history failed: " + result.error);
                          return;
                      }
                      const nlohmann::json& entries = cdp::Field(result.value, "entries");
                      const int target = cdp::IntField(result.value, "currentIndex") + offset;
                      if (!entries.is_array() || target < 0 || target >= static_cast<int>(entries.size()))
                          return;
                      const nlohmann::json& entryId = cdp::Field(entries[static_cast<size_t>(target)], "id");
                      if (!entryId.is_number_integer()) return;
                      // A history step is judged like the page's own: the entry may be anything.
                      page->SendLogged("Page.navigateToHistoryEntry", {{"entryId", entryId}});
                  });
}

eng::Task<bool> ChromiumWebPage::HasHistoryEntryAt(int offset) {
    eng::Task<nlohmann::json> reading = SendForResult("Page.getNavigationHistory", nlohmann::json::object());
    return HistoryHasEntryAt(std::move(reading), offset);
}

void ChromiumWebPage::ForgetHistory() { SendLogged("Page.resetNavigationHistory", nlohmann::json::object()); }

eng::Task<bool> ChromiumWebPage::CanGoBack() { return HasHistoryEntryAt(-1); }

eng::Task<bool> ChromiumWebPage::CanGoForward() { return HasHistoryEntryAt(+1); }

eng::Task<std::vector<uint8_t>> ChromiumWebPage::CaptureScreenshot() {
    return DecodedImage(SendForResult("Page.captureScreenshot", {{"format", "png"}}));
}

void ChromiumWebPage::SetViewportSize(int cssWidth, int cssHeight, float scale) {
    SendLogged("Emulation.setDeviceMetricsOverride",
               {{"width", cssWidth}, {"height", cssHeight}, {"deviceScaleFactor", scale}, {"mobile", false}});
    // Device pixels, rounded to the nearest: 333 by 300 at scale 1.5 is 499.5 by 450 and becomes
    // 500 by 450. They are stored before the restart below, because ScreencastParameters reads
    // them.
    _framePixels = {static_cast<int>(std::lround(static_cast<float>(cssWidth) * scale)),
                    static_cast<int>(std::lround(static_cast<float>(cssHeight) * scale))};
    // A page in a window sends no screencast, so the new size is applied by cropping.
    if (InWindow()) {
        CropToView();
        return;
    }
    // A still page may send no frame after a resize; restarting the screencast always sends one, so
    // the texture takes the new size.
    RestartScreencast({});
}

void ChromiumWebPage::DispatchMouse(PointerAction action, float x, float y, MouseButton button,
                                    int clickCount) {
    SendLogged("Input.dispatchMouseEvent",
               {{"type", PointerType(action, "mousePressed", "mouseMoved", "mouseReleased")},
                {"x", x},
                {"y", y},
                {"button", ButtonName(button)},
                {"clickCount", clickCount}});
}

void ChromiumWebPage::DispatchTouch(PointerAction action, const std::vector<TouchPoint>& points) {
    // DevTools expects a touchEnd with an empty list, so the points given with Up are not sent,
    // and Up ends all touches at once.
    nlohmann::json touchPoints = nlohmann::json::array();
    if (action != PointerAction::Up) {
        for (const auto& point : points)
            touchPoints.push_back({{"x", point.x}, {"y", point.y}, {"id", point.id}});
    }
    SendLogged(
        "Input.dispatchTouchEvent",
        {{"type", PointerType(action, "touchStart", "touchMove", "touchEnd")}, {"touchPoints", touchPoints}});
}

void ChromiumWebPage::DispatchWheel(float x, float y, float dx, float dy) {
    SendLogged("Input.dispatchMouseEvent",
               {{"type", "mouseWheel"}, {"x", x}, {"y", y}, {"deltaX", dx}, {"deltaY", dy}});
}

void ChromiumWebPage::DispatchKey(KeyAction action, const std::string& key, const std::string& code) {
    // "a" is sent as keyDown with text "a" and code 65; "ArrowLeft" as rawKeyDown with code 37 and
    // no text. Releases carry no text, or the character would be typed twice.
    nlohmann::json params = {{"key", key}, {"code", code}, {"windowsVirtualKeyCode", VirtualKeyCode(key)}};
    if (action == KeyAction::Up) {
        params["type"] = "keyUp";
    } else if (IsPrintable(key)) {
        params["type"] = "keyDown";
        params["text"] = key;
    } else {
        params["type"] = "rawKeyDown";
        // Enter is a named key but does type something: without the carriage return a field would
        // get the key press but no line break or form submit.
        if (key == "Enter") params["text"] = "\r";
    }
    SendLogged("Input.dispatchKeyEvent", std::move(params));
}

void ChromiumWebPage::SetUrl(std::string url) {
    // Stored before the event is raised, so a listener that asks the page for its address gets the
    // new one.
    _url = std::move(url);
    UrlChanged.Invoke(_url);
}

void ChromiumWebPage::OnFrameNavigated(const nlohmann::json& params) {
    const nlohmann::json& frame = cdp::Field(params, "frame");
    if (!frame.is_object() || frame.contains("parentId")) return;
    // A refused document is being left: nothing of it is shown, and the page before it stays in
    // view until the next document's first frame.
    if (TakeRefusal("document " + cdp::TextField(frame, "loaderId"))) {
        _showsRefused = _keepsPicture = true;
        return;
    }
    _showsRefused = false;
    // The previous document is gone: its last frame must not stand for the new one. The view shows
    // nothing until the new document's first frame.
    _firstFrame = FirstFrameWatch::AwaitingPaint;
    ++_screencastGeneration;
    if (!std::exchange(_keepsPicture, false)) _frame->Resize(_frame->Width(), _frame->Height());

    SetUrl(cdp::TextField(frame, "url") + cdp::TextField(frame, "urlFragment"));
    // A load that failed commits the browser's error page, which names the address it could not reach.
    const std::string unreachable = cdp::TextField(frame, "unreachableUrl");
    if (!unreachable.empty()) LoadFailed.Invoke(unreachable);
}

void ChromiumWebPage::OnLifecycleEvent(const nlohmann::json& params) {
    if (cdp::TextField(params, "frameId") == _session.TargetId() &&
        cdp::TextField(params, "name") == "firstContentfulPaint")
        AwaitFirstFrame();
}

// The new document has painted (or loaded without painting): the next frame shows it. The frame of
// that paint may already have come, so the screencast is restarted, which always sends a fresh one.
// Frames the old screencast had already sent may still show the old document: frames count again
// only once the browser has answered the restart.
void ChromiumWebPage::AwaitFirstFrame() {
    // Both the first paint and the end of loading call this. The first to come moves the state on,
    // and the other then returns here.
    if (_firstFrame != FirstFrameWatch::AwaitingPaint) return;
    // Set before RefreshFrames, because for a page in a window the callback runs inside that call
    // and looks for this state.
    _firstFrame = FirstFrameWatch::AwaitingRestart;
    Self self = weak_from_this();
    RefreshFrames([self] {
        auto page = self.lock();
        // Another navigation may have started while the answer was on its way and set the state
        // back to AwaitingPaint. The late answer must not open the view to frames then.
        if (page && page->_firstFrame == FirstFrameWatch::AwaitingRestart)
            page->_firstFrame = FirstFrameWatch::AwaitingFrame;
    });
}

void ChromiumWebPage::RefreshFrames(std::function<void()> started) {
    if (!InWindow()) {
        RestartScreencast(std::move(started));
        return;
    }
    // With a window there is no screencast to restart and no answer to wait for, so the callback
    // runs at once.
    if (started) started();
    if (_watch != 0) AwaitWindowPaint();
}

// Frames still being decoded belong to the screencast before: none of them is shown.
void ChromiumWebPage::RestartScreencast(std::function<void()> started) {
    ++_screencastGeneration;
    SendLogged("Page.stopScreencast", nlohmann::json::object());
    _session.Send("Page.startScreencast", ScreencastParameters(),
                  [started = std::move(started)](const cdp::CommandResult& result) {
                      if (!result.ok)
                          eng::Log::Warning("[WebPage] Page.startScreencast failed: " + result.error);
                      if (started) started();
                  });
}

void ChromiumWebPage::OnNavigatedWithinDocument(const nlohmann::json& params) {
    // A page target's main frame has the target's id.
    if (cdp::TextField(params, "frameId") != _session.TargetId()) return;
    const std::string url = cdp::TextField(params, "url");
    if (TakeRefusal("address " + url)) {
        _showsRefused = _keepsPicture = true;
        return;
    }
    SetUrl(url);
}

void ChromiumWebPage::OnFrameStartedLoading(const nlohmann::json& params) {
    if (cdp::TextField(params, "frameId") == _session.TargetId()) LoadProgressChanged.Invoke(0.0f);
}

void ChromiumWebPage::OnFrameStoppedLoading(const nlohmann::json& params) {
    if (cdp::TextField(params, "frameId") != _session.TargetId()) return;
    AwaitFirstFrame();
    // The title is read before the load is announced, so a listener of progress 1 sees the new one.
    Self self = weak_from_this();
    _session.Evaluate("document.title", [self](const cdp::CommandResult& result) {
        auto page = self.lock();
        if (!page) return;
        if (result.ok && result.value.is_string()) page->_title = result.value.get<std::string>();
        page->LoadProgressChanged.Invoke(1.0f);
    });
}

void ChromiumWebPage::OnConsoleApiCalled(const nlohmann::json& params) {
    std::string text;
    const nlohmann::json& arguments = cdp::Field(params, "args");
    if (!arguments.is_array()) return;
    for (const auto& argument : arguments) {
        if (!text.empty()) text += ' ';
        text += ConsoleArgumentText(argument);
    }
    ConsoleMessageLogged.Invoke(text);
}

void ChromiumWebPage::OnScreencastFrame(const nlohmann::json& params) {
    // An ack that fails (the browser is going) needs no report: no more frames come either way.
    _session.Send("Page.screencastFrameAck", {{"sessionId", cdp::IntField(params, "sessionId")}}, nullptr);
    if (!TakesFrames()) return;
    ScreencastMailbox::Put(_screencast, cdp::TextField(params, "data"), _screencastGeneration, weak_from_this());
}

void ChromiumWebPage::TakeScreencastFrame() {
    ENG_ASSERT_MAIN_THREAD("ChromiumWebPage::TakeScreencastFrame");
    {
        std::lock_guard lock(_screencast->mutex);
        _screencast->posted = false;
        if (!_screencast->fresh) return;
        _screencast->fresh = false;
        if (_screencast->readyGeneration != _screencastGeneration || !TakesFrames()) return;
        _frame->SwapContents(_screencast->ready);
    }
    OnFrameShown();
}

// Until the new document has painted and the frames are fresh again, a frame shows the old document
// or an empty page; while the page stands on a refused address, it shows what it must not.
bool ChromiumWebPage::TakesFrames() const {
    return !_showsRefused && _firstFrame != FirstFrameWatch::AwaitingPaint &&
           _firstFrame != FirstFrameWatch::AwaitingRestart;
}

void ChromiumWebPage::OnFrameShown() {
    ++_frameCount;
    // Later frames of the same document only raise the count. A new navigation resets the state,
    // so FirstFrameShown is raised once per document.
    if (_firstFrame != FirstFrameWatch::AwaitingFrame) return;
    // Changed before the event is raised, so a listener that causes another frame to be shown does
    // not set it off again.
    _firstFrame = FirstFrameWatch::Shown;
    FirstFrameShown.Invoke();
}

// The target stays, showing the browser's crash page; leaving its session fails the commands still
// waiting on it and every later one at once.
void ChromiumWebPage::OnCrashed(const nlohmann::json&) {
    if (!IsAlive()) return;
    OnClosed("the page's renderer crashed");
    _browser->GetConnection().Send("Target.detachFromTarget", {{"sessionId", _session.SessionId()}}, "", nullptr);
}

// Nothing may wait on a page script. The dialogs the dialog script did not catch (a page asking
// before it is left, a frame of another site) reach the browser: alert, confirm and prompt are
// dismissed, and a page asking before it is left is left.
void ChromiumWebPage::OnDialogOpening(const nlohmann::json& params) {
    const std::string type = cdp::TextField(params, "type");
    LogAnsweredDialog(type, cdp::TextField(params, "message"));
    SendLogged("Page.handleJavaScriptDialog", {{"accept", type == "beforeunload"}});
}

void ChromiumWebPage::OnDialogDismissed(const nlohmann::json& params) {
    if (cdp::TextField(params, "name") != DIALOG_BINDING) return;
    const auto dialog = nlohmann::json::parse(cdp::TextField(params, "payload"), nullptr, false);
    LogAnsweredDialog(cdp::TextField(dialog, "type"), cdp::TextField(dialog, "message"));
}

void ChromiumWebPage::OnClosed(const std::string& reason) {
    if (!IsAlive()) return;
    _closedReason = reason;
    eng::Log::Warning("[WebPage] Closed: " + reason);
    // What the window shows now is the browser's own crash page, or nothing: no frame of it is taken.
    StopWatchingWindow();
    ++_screencastGeneration;
    _frame->Resize(_frame->Width(), _frame->Height());
    Gone.Invoke(reason);
}

}  // namespace plat
