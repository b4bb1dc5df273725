// The main-thread rule: a main-thread function called from another thread stops the process with a
// line naming it (where the checks are built in, the frame itself is guarded).
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/ThreadCheck.h"

using namespace eng;

namespace {

void OnAnotherThread(void (*call)()) { std::thread(call).join(); }

}  // namespace

TEST(ThreadCheckDeathTest, AMainThreadFunctionCalledFromAnotherThreadStopsTheProcessNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MainThread::BindToCurrentThread();
    RequireMainThread("Here");  // the main thread passes
    EXPECT_DEATH(OnAnotherThread([] { RequireMainThread("Engine::Example"); }),
                 "Engine::Example called off the main thread");
#if defined(TAVOLIN_THREAD_CHECKS)
    EXPECT_DEATH(OnAnotherThread([] { Engine::RunFrame(); }), "Engine::RunFrame called off the main thread");
#endif
}
