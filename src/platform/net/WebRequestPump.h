// WebRequestPump: the process's one libcurl multi handle, advanced each frame on socket readiness within
// a short time slice.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "engine/core/FrameServices.h"

namespace plat {

class WebRequest;

// Registered as a frame service while requests are in flight. Each frame it moves every transfer on and
// completes the requests that ended; while transfers are still in flight it waits on their sockets and
// goes on for up to the frame slice, so a request does not wait for the next frame to move, and a
// completion callback that sends the next request sees it start at once.
class WebRequestPump : public eng::FrameService {
public:
    static constexpr std::chrono::milliseconds DEFAULT_FRAME_SLICE{8};
    // The error of a request aborted when its network budget was used up.
    static constexpr const char* TIME_BUDGET_USED_UP = "Time budget used up";

    static WebRequestPump& Instance();

    void OnFrame() override;
    // How long one frame may wait on the sockets at most; zero moves the transfers once per frame.
    void SetFrameSlice(std::chrono::milliseconds slice);
    // Transfers in flight are moved on every frame, so the loop does not sleep meanwhile.
    bool IsBusy() const override { return InFlightCount() > 0; }
    // Pumps, waiting on the transfers' sockets between steps, until the request is done or the time
    // is up (then false). For tests, tools and callers that must block.
    bool RunUntilDone(const WebRequest& request, std::chrono::milliseconds timeout);
    size_t InFlightCount() const;

private:
    friend class WebRequest;
    struct State;

    WebRequestPump();
    ~WebRequestPump() override;
    void Add(WebRequest& request);
    void Remove(WebRequest& request);
    // One curl_multi_perform and the completion of every transfer that ended; true when one did.
    bool PerformOnce();
    void AbortOverBudget();
    void WaitOnSockets(std::chrono::milliseconds longest);

    std::unique_ptr<State> _state;
};

}  // namespace plat
