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
    // A loopback port free now, for a server that only takes a fixed port: bound, read and let go (the
    // kernel hands ephemeral ports out in turn, so another program rarely takes it meanwhile).
    static int FreePort();
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "/") const;

private:
    int _fd = -1;
    int _port = 0;
};

}  // namespace testing_support
