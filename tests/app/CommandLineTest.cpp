// The executable's options: accepted forms and the errors for bad ones.
#include <gtest/gtest.h>

#include <functional>

#include "app/CommandLine.h"

namespace {

// Every option goes into one call, so the test also shows that they can be combined. The values
// differ from the defaults checked in the next test (30 frames against -1, 800 by 600 against 1280
// by 720), so an option that was parsed but not stored would be noticed.
TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    auto options = CommandLine::Parse({"--data-dir",
                                       "/tmp/d",
                                       "--assets",
                                       "/a",
                                       "--headless",
                                       "--frames",
                                       "30",
                                       "--screenshot",
                                       "out.png",
                                       "--size",
                                       "800x600",
                                       "--fullscreen",
                                       "--scene",
                                       "UiGallery",
                                       "--verbose",
                                       "--browser",
                                       "/opt/chromium/chrome",
                                       "--content-server",
                                       "https://content.example",
                                       "--parallel-downloads",
                                       "2"},
                                      error);
    // Must be an ASSERT: it leaves the test before the lines below dereference an empty result.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->assetsDir, "/a");
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 30);
    EXPECT_EQ(options->screenshotPath, "out.png");
    EXPECT_EQ(options->width, 800);
    EXPECT_EQ(options->height, 600);
    EXPECT_TRUE(options->fullscreen);
    EXPECT_EQ(options->sceneName, "UiGallery");
    EXPECT_EQ(options->logLevel, eng::LogLevel::Debug);
    EXPECT_EQ(options->browserPath, "/opt/chromium/chrome");
    EXPECT_EQ(options->contentServerUrl, "https://content.example");
    EXPECT_EQ(options->parallelDownloads, 2);
    // Export and import are parsed in separate calls because giving both together is an error, as
    // the table of bad arguments checks.
    auto transfer = CommandLine::Parse({"--data-dir", "/tmp/d", "--export", "mes-chaines.json"}, error);
    ASSERT_TRUE(transfer) << error;
    EXPECT_EQ(transfer->exportFile, "mes-chaines.json");
    EXPECT_EQ(CommandLine::Parse({"--import", "b.json"}, error)->importFile, "b.json");
}

TEST(CommandLine, DefaultsToLandscapeWindowRunningUntilQuit) {
    std::string error;
    // An empty argument list is valid, so no option is mandatory.
    auto options = CommandLine::Parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 720);
    EXPECT_EQ(options->frames, -1);
    EXPECT_FALSE(options->headless);
}

// Covers values joined by "=", shortened long names, bundled short flags and the bare "--". A
// prefix must be unambiguous: "--fram" can only be --frames, whereas "--f" also fits --fullscreen
// and is expected to fail in the next test. With "=", a value may begin with dashes ("--odd"); as
// a separate word, "--headless" is refused as the value of --data-dir.
TEST(CommandLine, FollowsTheGnuConventions) {
    // Each row checks different fields, so it carries its own predicate; std::function lets
    // lambdas of different types share one vector.
    struct Case {
        std::vector<std::string> arguments;
        std::function<bool(const CommandLineOptions&)> holds;
    };
    const std::vector<Case> cases = {
        {{"--frames=12"}, [](const auto& o) { return o.frames == 12; }},
        {{"--data-dir=/tmp/x", "--headless"}, [](const auto& o) { return o.dataDir == "/tmp/x" && o.headless; }},
        {{"--head", "--fram", "4"}, [](const auto& o) { return o.headless && o.frames == 4; }},
        {{"-v"}, [](const auto& o) { return o.logLevel == eng::LogLevel::Debug; }},
        {{"--log-level=warning"}, [](const auto& o) { return o.logLevel == eng::LogLevel::Warning; }},
        {{"--verbose", "--log-level", "error"}, [](const auto& o) { return o.logLevel == eng::LogLevel::Error; }},
        {{"-V"}, [](const auto& o) { return o.showVersion; }},
        {{"-hV"}, [](const auto& o) { return o.showHelp && o.showVersion; }},
        {{"--scene=--odd"}, [](const auto& o) { return o.sceneName == "--odd"; }},
        {{"--headless", "--"}, [](const auto& o) { return o.headless; }},
    };
    for (const auto& c : cases) {
        std::string error;
        auto options = CommandLine::Parse(c.arguments, error);
        // The message reads the first argument, so a row needs at least one. A failure here ends
        // the whole test and skips the remaining rows, while a failed predicate below lets the
        // loop go on.
        ASSERT_TRUE(options) << c.arguments[0] << ": " << error;
        EXPECT_TRUE(c.holds(*options)) << c.arguments[0];
    }
    // The version macro has to expand to a string literal, since it is joined to its neighbours at
    // compile time.
    EXPECT_EQ(CommandLine::VersionText(), "tavolin " TAVOLIN_VERSION "\n");
}

TEST(CommandLine, BadArgumentsAreNamedInTheError) {
    // The part is searched for anywhere in the message: some rows only require the offending
    // option or value to be named, others fix the French wording, which must change together with
    // the parser's.
    struct Case {
        std::vector<std::string> arguments;
        std::string errorPart;
    };
    for (const auto& c :
         std::vector<Case>{{{"--frobnicate"}, "--frobnicate"},
                           {{"--frames"}, "--frames"},
                           {{"--frames", "abc"}, "abc"},
                           {{"--frames", "0"}, "0"},
                           {{"--size", "800"}, "800"},
                           {{"--size", "0x600"}, "0x600"},
                           {{"--data-dir"}, "--data-dir"},
                           {{"--browser"}, "--browser"},
                           {{"--content-server"}, "--content-server"},
                           {{"--import"}, "--import"},
                           {{"--export", "a.json", "--import", "b.json"}, "ne vont pas ensemble"},
                           {{"--parallel-downloads", "0"}, "--parallel-downloads"},
                           {{"--data-dir", "--headless"}, "pas l'option « --headless »"},
                           {{"--frames=abc"}, "--frames attend un nombre entier positif, pas « abc »"},
                           {{"--log-level", "loud"}, "debug, info, warning ou error"},
                           {{"--headless", "surplus"}, "argument inattendu : « surplus »"},
                           {{"--f", "3"}, "option inconnue : --f"},
                           {{"-q"}, "option inconnue : -q"}}) {
        // A fresh string for each row keeps an earlier row's message from satisfying the search.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.arguments, error)) << c.errorPart;
        // Prints the actual message on failure, so a changed wording can be compared with the
        // expected part.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

}  // namespace
