// XvfbDisplay: an X server of its own on the first free display number, gone with the object, for
// the tests that drive the app in a real window.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

class XvfbDisplay {
public:
    XvfbDisplay();
    bool ready() const { return _server != nullptr; }
    const std::string& name() const { return _name; }
    // The environment that sends SDL to this display.
    std::vector<std::string> Environment() const { return {"DISPLAY=" + _name, "SDL_VIDEODRIVER=x11"}; }
    // The id of the first window whose name contains `title`, or empty when none shows in time.
    std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const;
    // A left click at x, y from the window's top-left corner.
    void Click(const std::string& window, int x, int y) const;

private:
    std::string _name;
    std::unique_ptr<ChildProcess> _server;
};

bool XvfbInstalled();

}  // namespace e2e
