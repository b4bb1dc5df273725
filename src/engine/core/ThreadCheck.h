// ThreadCheck: ENG_ASSERT_MAIN_THREAD("what") at the top of a function meant for the main thread
// stops the process with a log line naming it when it is called from another thread. Compiled in
// where TAVOLIN_THREAD_CHECKS is defined (debug and sanitizer builds), nothing otherwise.
#pragma once

namespace eng {

// Logs "[Thread] <what> called off the main thread" and aborts when the caller is not the main thread.
void RequireMainThread(const char* what);

}  // namespace eng

#if defined(TAVOLIN_THREAD_CHECKS)
#define ENG_ASSERT_MAIN_THREAD(what) ::eng::RequireMainThread(what)
#else
#define ENG_ASSERT_MAIN_THREAD(what) ((void)0)
#endif
