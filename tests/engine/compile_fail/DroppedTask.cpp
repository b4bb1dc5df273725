// Must not build with DROP_TASK defined: a Task dropped unheld is an error. Without it, the same
// calls held, awaited or detached build (the check's control).
#include "engine/core/Task.h"

namespace {

eng::Task<void> Work() { co_return; }

[[maybe_unused]] eng::Task<void> Caller() {
#ifdef DROP_TASK
    Work();
#else
    eng::Task<void> held = Work();
    co_await held;
    Work().Detach();
#endif
}

}  // namespace
