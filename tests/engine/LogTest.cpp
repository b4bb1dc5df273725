// Log lines reach every sink with their level and exact text.
#include <gtest/gtest.h>

#include "support/LogCapture.h"

using testing_support::LogCapture;

// Sends one line at each of three levels and reads them back from a capture, checking order and
// level, and that accented text arrives unchanged.
TEST(Log, SinksReceiveExactTextsWithLevels) {
    LogCapture capture;
    eng::Log::Info("[Channels] prêt");
    eng::Log::Warning("attention");
    eng::Log::Error("échec");
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::Info);
    EXPECT_EQ(lines[0].text, "[Channels] prêt");
    EXPECT_EQ(lines[1].level, eng::LogLevel::Warning);
    EXPECT_EQ(lines[2].level, eng::LogLevel::Error);
    EXPECT_EQ(lines[2].text, "échec");
}
