// XvfbDisplay: starts Xvfb on a free display number and waits for its socket.
#include "XvfbDisplay.h"

#include <unistd.h>

#include <filesystem>

using namespace std::chrono_literals;

namespace e2e {

XvfbDisplay::XvfbDisplay() {
    for (int number = 71; number < 200 && !_server; ++number) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
        _name = ":" + std::to_string(number);
        _server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", _name, "-nolisten", "tcp", "-screen", "0", "1280x720x24"});
        if (!WaitUntil([&] { return std::filesystem::exists(socket); }, 10s)) _server.reset();
    }
}

std::string XvfbDisplay::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const {
    std::string windows;
    WaitUntil(
        [&] {
            windows = OutputOf({"xdotool", "search", "--name", title}, Environment());
            return !windows.empty();
        },
        timeout);
    return windows.substr(0, windows.find('\n'));
}

void XvfbDisplay::Click(const std::string& window, int x, int y) const {
    OutputOf({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
             Environment());
}

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0 || !OutputOf({"which", "Xvfb"}).empty(); }

}  // namespace e2e
