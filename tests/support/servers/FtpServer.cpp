// FtpServer: runs tests/support/servers/ftp_server.py with the system Python, which has pyftpdlib.
#include "support/servers/FtpServer.h"

#include <stdexcept>

namespace testing_support {
namespace {

// The Debian interpreter, where python3-pyftpdlib is installed (not whichever python3 is on PATH).
constexpr const char* kPythonProgram = "/usr/bin/python3";
constexpr const char* kServerScript = TAVOLIN_SOURCE_DIR "/tests/support/servers/ftp_server.py";

}  // namespace

FtpServer::FtpServer() : _root(_dir / "root") {
    std::filesystem::create_directories(_root);
    const auto log = _dir / "ftp.log";
    const auto deadline = ServerStartDeadline();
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
    return _dir.Write("root/" + std::string(relative), std::string(content));
}

}  // namespace testing_support
