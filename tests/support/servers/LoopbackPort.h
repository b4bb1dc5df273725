// LoopbackPort: an ephemeral loopback port held for the object's life (so no other program takes
// it): one that refuses every connection at once (bound, never listening), or one that takes
// connections and never answers (listening, never accepting) — a page that stays loading.
#pragma once

#include <string>

namespace testing_support {

class LoopbackPort {
public:
    enum class Kind { Refusing, Silent };

    explicit LoopbackPort(Kind kind);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "/") const;

private:
    int _fd = -1;
    int _port = 0;
};

}  // namespace testing_support
