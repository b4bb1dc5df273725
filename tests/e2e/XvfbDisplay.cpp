// XvfbDisplay: starts Xvfb with -displayfd and reads the display number it reports once it listens.
#include "XvfbDisplay.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace e2e {

namespace {

// The display number Xvfb wrote on its own line of the report (its other lines are warnings).
std::string ReportedDisplay(const std::string& reportPath) {
    std::ifstream report(reportPath);
    std::string line;
    while (std::getline(report, line))
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return ":" + line;
    return {};
}

}  // namespace

XvfbDisplay::XvfbDisplay(const std::string& size) {
    static int made = 0;
    _reportPath = (std::filesystem::temp_directory_path() /
                   ("tavolin-xvfb-" + std::to_string(getpid()) + "-" + std::to_string(++made) + ".txt"))
                      .string();
    // -displayfd: Xvfb takes the first free display itself, under its own lock, and writes the number
    // to that descriptor (its standard error, here the report file) once it accepts connections.
    _server = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", "2", "-nolisten",
                                                                      "tcp", "-screen", "0", size + "x24"},
                                             std::vector<std::string>{}, _reportPath);
    if (!WaitUntil([&] { return !(_name = ReportedDisplay(_reportPath)).empty(); }, 10s)) _server.reset();
}

XvfbDisplay::~XvfbDisplay() {
    _server.reset();
    std::error_code ignored;
    std::filesystem::remove(_reportPath, ignored);
}

std::string XvfbDisplay::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const {
    std::string windows;
    WaitUntil(
        [&] {
            windows = OutputOf({"xdotool", "search", "--name", title}, Environment());
            return !windows.empty();
        },
        timeout);
    while (!windows.empty() && windows.back() == '\n') windows.pop_back();
    return windows.substr(windows.find_last_of('\n') + 1);
}

void XvfbDisplay::Click(const std::string& window, int x, int y) const {
    PointerAt(window, x, y, {"click", "1"});
}

void XvfbDisplay::PointerAt(const std::string& window, int x, int y,
                            const std::vector<std::string>& then) const {
    std::vector<std::string> arguments = {"xdotool", "mousemove",       "--window",
                                          window,    std::to_string(x), std::to_string(y)};
    arguments.insert(arguments.end(), then.begin(), then.end());
    OutputOf(arguments, Environment());
}

std::vector<std::string> XvfbDisplay::Environment() const {
    std::vector<std::string> environment{"DISPLAY=" + _name, "SDL_VIDEODRIVER=x11"};
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        environment.push_back(std::string("ASAN_OPTIONS=") + sanitizer + ":detect_leaks=0");
    return environment;
}

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0 || !OutputOf({"which", "Xvfb"}).empty(); }

}  // namespace e2e
