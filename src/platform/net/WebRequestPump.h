// WebRequestPump: the process's one libcurl multi handle, advanced once per frame without blocking.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "engine/core/FrameServices.h"

namespace plat {

class WebRequest;

// Registered as a frame service while requests are in flight; each frame it moves every transfer on
// as far as it can go without waiting, and completes the requests that ended.
class WebRequestPump : public eng::FrameService {
public:
    static WebRequestPump& Instance();

    void OnFrame() override;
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

    std::unique_ptr<State> _state;
};

}  // namespace plat
