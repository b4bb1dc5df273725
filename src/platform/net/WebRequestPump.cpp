// WebRequestPump: curl_multi_perform and curl_multi_info_read, with curl_multi_poll between steps for
// at most the frame slice (or as long as a caller that must block asks).
#include "platform/net/WebRequestPump.h"

#include <curl/curl.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/NetworkBudget.h"
#include "platform/net/WebRequest.h"

namespace plat {
namespace {
// Moves all in-flight transfers on through one curl multi handle and hands each result back to the
// request that owns it. Add() and Remove() keep the handle map, the multi handle and the budgets'
// start and end calls in step, and register the pump as a frame service while the map has entries.
// OnFrame() and RunUntilDone() both alternate PerformOnce() with WaitOnSockets() and differ in
// when they stop. Completion callbacks can change the map in the middle of a step, so loops that
// end requests work from a copied list. The state has no lock, so calls belong on one thread.
constexpr auto kLongestPollStep = std::chrono::milliseconds(100);
}  // namespace

struct WebRequestPump::State {
    CURLM* multi = nullptr;
    // The pointers are not owned: a request must leave the map before it or its easy handle is
    // destroyed.
    std::unordered_map<CURL*, WebRequest*> inFlight;
    bool registered = false;
    std::chrono::milliseconds frameSlice = DEFAULT_FRAME_SLICE;
};

WebRequestPump& WebRequestPump::Instance() {
    // Never destroyed: requests held in static storage may still remove themselves at exit.
    static WebRequestPump* pump = new WebRequestPump();
    return *pump;
}

WebRequestPump::WebRequestPump() : _state(std::make_unique<State>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _state->multi = curl_multi_init();
}

WebRequestPump::~WebRequestPump() { curl_multi_cleanup(_state->multi); }

void WebRequestPump::Add(WebRequest& request) {
    auto* easy = static_cast<CURL*>(request.EasyHandle());
    curl_multi_add_handle(_state->multi, easy);
    _state->inFlight[easy] = &request;
    if (NetworkBudget* budget = request.Budget()) budget->RequestStarted();
    if (!_state->registered) {
        eng::FrameServices::Add(this);
        _state->registered = true;
    }
}

void WebRequestPump::Remove(WebRequest& request) {
    auto* easy = static_cast<CURL*>(request.EasyHandle());
    // A request that is not in the map is ignored, so a repeated removal is harmless and
    // RequestEnded() runs once for each RequestStarted().
    if (_state->inFlight.erase(easy) == 0) return;
    curl_multi_remove_handle(_state->multi, easy);
    if (NetworkBudget* budget = request.Budget()) budget->RequestEnded();
    if (_state->inFlight.empty() && _state->registered) {
        eng::FrameServices::Remove(this);
        _state->registered = false;
    }
}

void WebRequestPump::SetFrameSlice(std::chrono::milliseconds slice) {
    _state->frameSlice = std::max(slice, std::chrono::milliseconds(0));
}

void WebRequestPump::AbortOverBudget() {
    // Late requests are gathered first, because an abort that takes entries out of the map would
    // invalidate the iterator of this loop.
    std::vector<WebRequest*> late;
    for (auto [easy, request] : _state->inFlight)
        if (request->Budget() && request->Budget()->UsedUp()) late.push_back(request);
    // Aborting one request may destroy another through its callback: look each one up again.
    for (WebRequest* request : late) {
        // Compares addresses only, since the request behind the pointer may already be gone.
        bool stillInFlight = std::any_of(_state->inFlight.begin(), _state->inFlight.end(),
                                         [request](const auto& entry) { return entry.second == request; });
        if (stillInFlight) request->Abort(TIME_BUDGET_USED_UP);
    }
}

void WebRequestPump::OnFrame() {
    AbortOverBudget();
    const auto sliceEnd = std::chrono::steady_clock::now() + _state->frameSlice;
    for (;;) {
        PerformOnce();
        if (_state->inFlight.empty()) return;
        // The cast drops fractions: with 0.6 ms left the count is 0 and the frame ends instead of
        // polling with a zero timeout.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(sliceEnd -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        WaitOnSockets(left);
    }
}

bool WebRequestPump::PerformOnce() {
    int running = 0;
    curl_multi_perform(_state->multi, &running);

    // Results are copied out before any request completes, because a curl message does not survive
    // the removal of its handle.
    std::vector<std::pair<CURL*, CURLcode>> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_state->multi, &queued)) {
        if (message->msg == CURLMSG_DONE) ended.emplace_back(message->easy_handle, message->data.result);
    }
    // Completing a request removes it; completing one may also destroy or abort another, so look each
    // one up again before use.
    for (auto [easy, code] : ended) {
        auto found = _state->inFlight.find(easy);
        if (found == _state->inFlight.end()) continue;
        found->second->Complete(code);
    }
    return !ended.empty();
}

void WebRequestPump::WaitOnSockets(std::chrono::milliseconds longest) {
    // curl_multi_poll also sleeps when curl has no socket to watch yet, which keeps the calling
    // loops from spinning.
    curl_multi_poll(_state->multi, nullptr, 0, static_cast<int>(longest.count()), nullptr);
}

bool WebRequestPump::RunUntilDone(const WebRequest& request, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        PerformOnce();
        // Tested before the deadline, so a zero timeout still gets one step and a request ending
        // in the last step counts as done.
        if (request.IsDone()) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // With 250 ms left and quiet sockets, the waits are 100, 100 and about 50 ms.
        WaitOnSockets(std::min(left, kLongestPollStep));
    }
}

size_t WebRequestPump::InFlightCount() const { return _state->inFlight.size(); }

}  // namespace plat
