// ResetOnCopy: a component member for run-time state (loop handles, listener ids, flags). Copying a
// component — as Instantiate does with templates — gives the copy a fresh, default state instead of
// sharing the original's.
#pragma once

namespace eng {

template <class T>
struct ResetOnCopy : T {
    ResetOnCopy() = default;
    ResetOnCopy(const ResetOnCopy&) : T() {}
    ResetOnCopy& operator=(const ResetOnCopy&) { return *this; }
};

}  // namespace eng
