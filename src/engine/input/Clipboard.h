// Clipboard: the text clipboard the UI copies to and pastes from. The platform layer installs the
// system's; until then (and in tests) it is a value kept in this process.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Clipboard {
public:
    struct Backend {
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };

    static std::string GetText();
    static void SetText(const std::string& text);
    // A backend missing either function puts the in-process value back.
    static void SetBackend(Backend backend);
};

}  // namespace eng
