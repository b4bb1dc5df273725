// Reading a process's /proc files never throws, also for a process that has just ended.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/webview/chromium/ProfileProcesses.h"

namespace {

using plat::cdp::ProfileProcesses;

TEST(ProfileProcesses, ReadsALiveProcessAndGivesNothingForAnEndedOne) {
    EXPECT_NE(ProfileProcesses::ReadProcessFile(getpid(), "cmdline").find("platform_webview_chromium_tests"),
              std::string::npos);
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(ProfileProcesses::ReadProcessFile(child, "environ"), "");
    EXPECT_EQ(ProfileProcesses::ReadProcessFile(getpid(), "no-such-file"), "");
}

}  // namespace
