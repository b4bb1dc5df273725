// RefusingPort: a loopback port that refuses every connection at once (bound, never listening), held
// for the object's life so no other program takes it meanwhile.
#pragma once

#include <string>

namespace testing_support {

class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "/") const;

private:
    int _fd = -1;
    int _port = 0;
};

}  // namespace testing_support
