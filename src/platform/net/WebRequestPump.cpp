// WebRequestPump: curl_multi_perform and curl_multi_info_read once per frame; curl_multi_poll only
// when a caller explicitly asks to block.
#include "platform/net/WebRequestPump.h"

#include <curl/curl.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/WebRequest.h"

namespace plat {
namespace {
constexpr auto kLongestPollStep = std::chrono::milliseconds(100);
}  // namespace

struct WebRequestPump::State {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, WebRequest*> inFlight;
    bool registered = false;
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
    if (!_state->registered) {
        eng::FrameServices::Add(this);
        _state->registered = true;
    }
}

void WebRequestPump::Remove(WebRequest& request) {
    auto* easy = static_cast<CURL*>(request.EasyHandle());
    if (_state->inFlight.erase(easy) == 0) return;
    curl_multi_remove_handle(_state->multi, easy);
    if (_state->inFlight.empty() && _state->registered) {
        eng::FrameServices::Remove(this);
        _state->registered = false;
    }
}

void WebRequestPump::OnFrame() {
    int running = 0;
    curl_multi_perform(_state->multi, &running);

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
}

bool WebRequestPump::RunUntilDone(const WebRequest& request, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        OnFrame();
        if (request.IsDone()) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        curl_multi_poll(_state->multi, nullptr, 0, static_cast<int>(std::min(left, kLongestPollStep).count()),
                        nullptr);
    }
}

size_t WebRequestPump::InFlightCount() const { return _state->inFlight.size(); }

}  // namespace plat
