// ScopedFlag: sets a flag for the length of a scope and clears it however the scope ends (an
// exception, or a routine or task frame destroyed while it waits, included).
#pragma once

namespace eng {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : _flag(flag) { _flag = true; }
    ~ScopedFlag() { _flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& _flag;
};

}  // namespace eng
