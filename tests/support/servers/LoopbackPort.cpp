// LoopbackPort: a TCP socket bound to an ephemeral loopback port, listening only when silent.
#include "support/servers/LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

// Binds port 0 so the kernel picks the port, reads the number back with getsockname, and keeps the
// socket open until destruction so the port stays taken. Only the Silent kind listens: its backlog
// completes handshakes that nobody accepts.
LoopbackPort::LoopbackPort(Kind kind) {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (kind == Kind::Silent && listen(_fd, 16) != 0)) {
        if (_fd >= 0) close(_fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    _port = ntohs(address.sin_port);
}

LoopbackPort::~LoopbackPort() { close(_fd); }

// The temporary is destroyed once port() has been read, so the port is already released when the
// caller gets its number.
int LoopbackPort::FreePort() { return LoopbackPort(Kind::Refusing).port(); }

std::string LoopbackPort::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

}  // namespace testing_support
