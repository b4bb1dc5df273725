// HostileServer: hostile_http.py started as a child, which prints its port once it listens.
#include "support/servers/HostileServer.h"

#include <stdexcept>

namespace testing_support {
namespace {

// Runs a Python script as a child process and builds the links that select one of its oversized
// answers. The script chooses its own port and prints it, so the constructor reads that line
// before it can wait for connections.
constexpr const char* kPythonProgram = "/usr/bin/python3";
constexpr const char* kServerScript = TAVOLIN_SOURCE_DIR "/tests/support/servers/hostile_http.py";

const char* PathOf(HostileServer::Answer answer) {
    switch (answer) {
        case HostileServer::Answer::GzipBomb:
            return "bomb/";
        case HostileServer::Answer::EndlessBody:
            return "endless/";
        case HostileServer::Answer::EndlessHeaders:
            return "headers/";
    }
    return "";
}

}  // namespace

HostileServer::HostileServer() {
    // One deadline covers both waits, so a slow start leaves less time for the second.
    const auto deadline = ServerStartDeadline();
    _process.Start({kPythonProgram, "-I", kServerScript}, _dir / "server.log", /*captureStdout=*/true);
    _port = std::stoi(_process.ReadStdoutLine(deadline));
    if (!_process.WaitUntilListening(_port, deadline))
        throw std::runtime_error("the hostile server does not accept connections");
}

HostileServer::~HostileServer() { _process.Stop(); }

std::string HostileServer::Url(Answer answer, std::string_view relative) const {
    // The first path segment picks the answer: GzipBomb with "a.gz" ends in "/bomb/a.gz".
    return "http://127.0.0.1:" + std::to_string(_port) + "/" + PathOf(answer) + std::string(relative);
}

}  // namespace testing_support
