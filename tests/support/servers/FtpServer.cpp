// FtpServer: runs tests/support/servers/ftp_server.py with the system Python, which has pyftpdlib.
#include "support/servers/FtpServer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testing_support {
namespace {

// The Debian interpreter, where python3-pyftpdlib is installed (not whichever python3 is on PATH).
constexpr const char* kPythonProgram = "/usr/bin/python3";
// Joined at compile time, so TAVOLIN_SOURCE_DIR must be defined as a string literal.
constexpr const char* kServerScript = TAVOLIN_SOURCE_DIR "/tests/support/servers/ftp_server.py";
// Lies beside root, not in it, so clients are not served the log.
constexpr const char* kLogName = "ftp.log";

}  // namespace

FtpServer::FtpServer() : _root(_dir / "root") {
    std::filesystem::create_directories(_root);
    const auto log = _dir / kLogName;
    // One deadline covers both waits below, so time spent waiting for the port line is taken from
    // the time left to connect.
    const auto deadline = ServerStartDeadline();
    // -I makes Python ignore PYTHON* variables and the user's own site-packages. The server picks
    // its port and prints it as the first line on stdout, which is why stdout is captured.
    _process.Start({kPythonProgram, "-I", kServerScript, _root.string()}, log, /*captureStdout=*/true);
    try {
        _port = std::stoi(_process.ReadStdoutLine(deadline));
    } catch (const std::exception& error) {
        _process.Stop();
        throw std::runtime_error(std::string("FTP server did not report its port: ") + error.what());
    }
    if (!_process.WaitUntilListening(_port, deadline)) {
        _process.Stop();
        throw std::runtime_error("FTP server did not accept connections on port " + std::to_string(_port));
    }
}

FtpServer::~FtpServer() { _process.Stop(); }

std::string FtpServer::BaseUrl() const { return "ftp://127.0.0.1:" + std::to_string(_port) + "/"; }

std::string FtpServer::Url(std::string_view relative) const { return BaseUrl() + std::string(relative); }

std::filesystem::path FtpServer::WriteFile(std::string_view relative, std::string_view content) const {
    // The path is taken from the temporary folder, so the prefix puts the file under Root().
    return _dir.Write("root/" + std::string(relative), std::string(content));
}

int FtpServer::MostSessionsAtOnce() const {
    int open = 0, most = 0;
    std::ifstream log(_dir / kLogName);
    for (std::string line; std::getline(log, line);) {
        // The running count rises before it is compared: opened, opened, closed, opened gives 1,
        // 2, 1, 2 and a result of 2.
        if (line.find("FTP session opened") != std::string::npos) most = std::max(most, ++open);
        if (line.find("FTP session closed") != std::string::npos) --open;
    }
    return most;
}

}  // namespace testing_support
