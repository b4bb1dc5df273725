// Clipboard: the installed backend, or a value kept in this process.
#include "engine/input/Clipboard.h"

namespace eng {
namespace {

struct ClipboardState {
    Clipboard::Backend backend;
    std::string local;
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

}  // namespace

std::string Clipboard::GetText() {
    ClipboardState& s = State();
    return s.backend.get ? s.backend.get() : s.local;
}

void Clipboard::SetText(const std::string& text) {
    ClipboardState& s = State();
    if (s.backend.set)
        s.backend.set(text);
    else
        s.local = text;
}

void Clipboard::SetBackend(Backend backend) {
    if (!backend.get || !backend.set) backend = {};
    State().backend = std::move(backend);
}

}  // namespace eng
