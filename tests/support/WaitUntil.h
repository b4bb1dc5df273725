// WaitUntil: waits on a condition another process or thread brings about, looking again every few
// milliseconds, with a deadline; HoldsFor checks that a condition stays true for a period.
#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

// True as soon as `condition` holds; false when it still does not after `timeout`.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
// False as soon as `condition` fails; true when it held throughout `period`.
bool HoldsFor(const std::function<bool()>& condition, std::chrono::milliseconds period);
// True once `changes` (a count that grows with each change) has not moved for `quiet`; false when it
// still moves after `timeout`.
bool WaitUntilQuiet(const std::function<long()>& changes, std::chrono::milliseconds quiet,
                    std::chrono::milliseconds timeout);

}  // namespace testing_support
