// XvfbDisplay: an X server of its own on a display number the server picks itself (so tests running
// at once never share one), gone with the object, for the tests that drive the app in a real window.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

class XvfbDisplay {
public:
    // A screen of `size` ("WxH").
    explicit XvfbDisplay(const std::string& size = "1280x720");
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    bool ready() const { return _server != nullptr; }
    const std::string& name() const { return _name; }
    // The environment that sends SDL to this display.
    // The display for a child program. Under the sanitizers the child's leak check is off: the X11
    // client libraries leave allocations in a module they unload, which no report can name.
    std::vector<std::string> Environment() const;
    // The id of the newest window whose name contains `title`, or empty when none shows in time.
    std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const;
    // A left click at x, y from the window's top-left corner.
    void Click(const std::string& window, int x, int y) const;
    // The pointer moved to x, y in the window, then the xdotool commands that follow ("mousedown",
    // "1", "click", "5", "key", "Tab" ...), all in one xdotool run.
    void PointerAt(const std::string& window, int x, int y, const std::vector<std::string>& then) const;

private:
    std::string _name;
    std::string _reportPath;
    std::unique_ptr<ChildProcess> _server;
};

bool XvfbInstalled();

}  // namespace e2e
