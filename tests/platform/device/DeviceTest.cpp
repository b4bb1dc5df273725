// Device: language from the locale, headless clipboard, xdg-open with the URL as one argument, quit flag,
// platform.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/android/AndroidSystem.h"
#include "platform/android/SimulatedAndroidSystem.h"
#include "platform/device/Device.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

using plat::Device;
using plat::SystemLanguage;

namespace {

using testing_support::ScopedEnv;

// Runs Device's static calls inside a process set up for each test: environment variables are
// replaced for a scope, a script stands in for the URL opener and a simulated Android system is
// swapped in. The clipboard and the quit flag outlive a single call, so their tests end by putting
// them back to empty and cleared. The two helpers serve the URL test, where another process writes
// the result: it waits for the file first and reads it afterwards.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Waits until another process has created the file, or the deadline has passed.
bool WaitForFile(const std::filesystem::path& path, std::chrono::seconds deadline) {
    // Existence stands for complete content just because the script in the URL test moves a
    // finished file into place.
    return testing_support::WaitUntil([&] { return std::filesystem::exists(path); }, deadline);
}

}  // namespace

TEST(Device, LanguageOfLocaleTable) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // Region, encoding and modifier are dropped, either separator works and case does not matter.
    // "french" must not be cut to its first two letters: like the empty and the unknown locale it
    // gives English.
    const Case cases[] = {
        {"fr_FR.UTF-8", {"French", "fr"}},  {"de_AT", {"German", "de"}},
        {"pt-BR", {"Portuguese", "pt"}},    {"ES", {"Spanish", "es"}},
        {"it_IT@euro", {"Italian", "it"}},  {"nb_NO.UTF-8", {"Norwegian", "nb"}},
        {"zh_TW.UTF-8", {"Chinese", "zh"}}, {"en_GB", {"English", "en"}},
        {"C", {"English", "en"}},           {"POSIX", {"English", "en"}},
        {"C.UTF-8", {"English", "en"}},     {"", {"English", "en"}},
        {"xx_YY", {"English", "en"}},       {"french", {"English", "en"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Device::LanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

TEST(Device, LanguageReadsLcAllThenLcMessagesThenLang) {
    // LC_ALL and LC_MESSAGES must be out of the way, or a value from the machine running the test
    // would win over LANG.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(Device::Language().code, "de");
    setenv("LC_MESSAGES", "fr_CA.UTF-8", 1);
    EXPECT_EQ(Device::Language().code, "fr");
    // LC_MESSAGES still holds fr_CA, so "fr" proves that the search went on to the next variable;
    // taking the empty text as the locale would give English.
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(Device::Language().code, "fr") << "an empty variable does not count";
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    EXPECT_EQ(Device::Language(), (SystemLanguage{"Italian", "it"}));
}

TEST(Device, ClipboardWorksWithoutAWindow) {
    Device::SetClipboard("https://exemple.fr/chaîne?x=1");
    EXPECT_EQ(Device::GetClipboard(), "https://exemple.fr/chaîne?x=1");
    Device::SetClipboard("");
    EXPECT_EQ(Device::GetClipboard(), "");
}

TEST(Device, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
    testing_support::TempDir temp;
    auto output = temp / "argv.txt";
    // This file appears if a shell runs one of the touch commands inside the URL.
    auto marker = temp / "injected";
    // A stand-in xdg-open that writes its argument count and each argument to a file, then moves it into
    // place.
    auto script =
        temp.Write("bin/xdg-open",
                   "#!/bin/sh\n"
                   "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$ARGV_OUT.tmp\"\n"
                   "mv \"$ARGV_OUT.tmp\" \"$ARGV_OUT\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string path = (temp / "bin").string() + ":" + std::getenv("PATH");
    ScopedEnv pathEnv("PATH", path.c_str());
    ScopedEnv outEnv("ARGV_OUT", output.c_str());

    std::string url = "https://exemple.fr/a b?q=\"x\"&r='y';touch " + marker.string() + ";$(touch " +
                      marker.string() + ")`id`";
    ASSERT_TRUE(Device::OpenUrl(url));
    ASSERT_TRUE(WaitForFile(output, std::chrono::seconds(10)));
    // The count line must be 1: splitting at the space in "a b" would already give more arguments.
    EXPECT_EQ(ReadFile(output), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Device, OpenUrlRefusesEmptyOptionLikeAndUnstartableRequests) {
    testing_support::LogCapture log;
    eng::Log::SetStderrEnabled(false);
    EXPECT_FALSE(Device::OpenUrl(""));
    // A leading dash would reach xdg-open as an option instead of an address.
    EXPECT_FALSE(Device::OpenUrl("--help"));
    {
        testing_support::TempDir empty;
        // PATH names just an empty folder, so there is no xdg-open to start.
        ScopedEnv pathEnv("PATH", empty.Path().c_str());
        EXPECT_FALSE(Device::OpenUrl("https://exemple.fr/"));
    }
    eng::Log::SetStderrEnabled(true);
    // One warning for each of the three refusals: empty, option-like and unstartable.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 3u);
}

TEST(Device, QuitRequestIsAFlagTheLoopReads) {
    Device::ClearQuitRequest();
    EXPECT_FALSE(Device::IsQuitRequested());
    Device::RequestQuit();
    EXPECT_TRUE(Device::IsQuitRequested());
    Device::ClearQuitRequest();
    EXPECT_FALSE(Device::IsQuitRequested());
}

TEST(Device, PlatformAndVibrationFollowTheCurrentAndroidSystem) {
    EXPECT_EQ(Device::Platform(), plat::PlatformId::Linux);
    // Without an Android system this call has to return quietly; it is not part of the count of 1
    // below.
    Device::Vibrate();

    auto android = std::make_shared<plat::SimulatedAndroidSystem>();
    {
        testing_support::ScopedSingletons singletons;
        singletons.UseAndroid(android);
        EXPECT_EQ(Device::Platform(), plat::PlatformId::Android);
        Device::Vibrate();
    }
    // The test's own shared pointer keeps the simulated system alive after the scope, so its calls
    // can still be counted.
    EXPECT_EQ(android->CountCalls("vibrate"), 1u);
}
