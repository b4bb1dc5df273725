// The app's window as it comes up on an X server of its own: SDL replaces its first X window when it
// picks a renderer, and only the window that stays is ever shown, so a tool that finds the window at
// once (these tests, a kiosk session) keeps one that takes its input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "AppWindow.h"
#include "ScreenPlaces.h"

using namespace std::chrono_literals;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The windows that events of `kind` ("MapNotify") name in xev's log: the second line of each such
// event says "…, window 0x400008, …".
std::set<unsigned long> WindowsOf(const std::string& log, const std::string& kind) {
    std::set<unsigned long> windows;
    std::istringstream lines(log);
    std::string line;
    bool detail = false;
    while (std::getline(lines, line)) {
        if (line.rfind(kind + " event", 0) == 0) {
            detail = true;
            continue;
        }
        const size_t at = line.find(", window 0x");
        if (detail && at != std::string::npos) windows.insert(std::stoul(line.substr(at + 9), nullptr, 16));
        detail = false;
    }
    return windows;
}

class StartWindowTest : public e2e::AppWindowTest {
protected:
    bool NeedsOcr() const override { return false; }
};

TEST_F(StartWindowTest, TheOnlyWindowShownIsTheOneThatStays) {
    const std::vector<std::string> display = {"DISPLAY=" + app.DisplayName()};
    const std::filesystem::path events = app.Folder() / "root-events.txt";
    // Every window made, shown or gone on the screen, and the root's properties for the marks below;
    // line by line, so what xev has seen is in the file.
    e2e::ChildProcess watcher({"sh", "-c", "exec stdbuf -oL xev -root -event substructure -event property > \"$0\"",
                               events.string()},
                              display);
    // A mark put on the root window, once xev has written it: what came before is written too.
    auto marked = [&](const std::string& mark) {
        return e2e::WaitUntil(
            [&] {
                e2e::OutputOf({"xprop", "-root", "-f", mark, "8s", "-set", mark, "1"}, display);
                return ReadAll(events).find(mark) != std::string::npos;
            },
            10s);
    };
    ASSERT_TRUE(marked("TAVOLIN_WATCH_STARTED")) << "xev did not start";

    ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    // The main screen drawn: its warm background.
    ASSERT_TRUE(app.WaitForScreen([](const eng::Texture2D& s) {
        const eng::Rgba8 p = e2e::PixelAt(s, e2e::places::BACKGROUND_LOW);
        return p.r > 240 && p.g > 230 && p.b > 210;
    })) << app.Log();
    app.Keep("window_start.png");
    const std::string found = e2e::OutputOf({"xdotool", "search", "--name", "Tavolin"}, display);
    ASSERT_FALSE(found.empty());
    const unsigned long window = std::stoul(found);
    EXPECT_EQ(found.find('\n'), found.size() - 1) << "more than one window named Tavolin: " << found;

    ASSERT_TRUE(marked("TAVOLIN_WATCH_ENDED"));
    const std::string log = ReadAll(events);
    EXPECT_EQ(WindowsOf(log, "MapNotify"), std::set<unsigned long>{window}) << "a window shown then gone\n" << log;
}

}  // namespace
