// HostileServer: a loopback HTTP server whose every answer is too big to keep (a gzip bomb, an endless
// body, endless headers), for the tests of the download limits.
#pragma once

#include <string>
#include <string_view>

#include "support/TempDir.h"
#include "support/servers/ServerProcess.h"

namespace testing_support {

class HostileServer {
public:
    enum class Answer { GzipBomb, EndlessBody, EndlessHeaders };

    HostileServer();  // starts the server and waits until it accepts connections; throws on failure
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // "http://127.0.0.1:PORT/<answer>/" followed by `relative`: every path below gives that answer.
    // A gzip bomb is about 1 MB on the wire and 1 GiB decoded; the endless answers never end.
    std::string Url(Answer answer, std::string_view relative = "") const;

private:
    TempDir _dir;
    int _port = 0;
    ServerProcess _process;
};

}  // namespace testing_support
