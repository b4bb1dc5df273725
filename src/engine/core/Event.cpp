// Events: the guarded call every listener goes through.
#include "engine/core/Event.h"

#include "engine/core/Errors.h"

namespace eng::detail {

void CallListenerGuarded(const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        Log::Error("[Event] Listener failed: " + DescribeException(std::current_exception()));
    }
}

}  // namespace eng::detail
