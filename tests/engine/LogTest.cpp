// Log lines reach every sink with their level and exact text; the terminal gets them escaped.
#include <gtest/gtest.h>

#include "support/LogCapture.h"

using testing_support::LogCapture;

// Sends lines through eng::Log and compares what LogCapture's sink received with what the terminal
// showed on stderr.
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

TEST(Log, TheTerminalShowsControlCharactersEscapedWhileSinksGetTheExactText) {
    LogCapture capture;
    // Mixes accents and French quotes, which must survive, with an escape byte, a newline and a
    // right-to-left override, which must not reach the terminal raw.
    const std::string quoted = "[Channels] nom « \x1b[31mrouge\nERROR faux\u202e »";
    testing::internal::CaptureStderr();
    eng::Log::Warning(quoted);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(shown.ends_with(" [Channels] nom « \\u001B[31mrouge\\u000AERROR faux\\u202E »\n")) << shown;
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, quoted);
}
