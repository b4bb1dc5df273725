// FtpServer: a real pyftpdlib FTP server (anonymous, read-only) on a loopback ephemeral port.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/TempDir.h"
#include "support/servers/ServerProcess.h"

namespace testing_support {

// Serves Root() with LIST, RETR, SIZE and MDTM; passive data connections on loopback.
class FtpServer {
public:
    FtpServer();  // starts the server and waits until it accepts connections; throws on failure
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    int Port() const { return _port; }
    std::string BaseUrl() const;                       // "ftp://127.0.0.1:PORT/"
    std::string Url(std::string_view relative) const;  // BaseUrl() + relative
    // Writes a file under Root() (creating its folders) and returns its path.
    std::filesystem::path WriteFile(std::string_view relative, std::string_view content) const;
    // The most control connections that were open at the same time so far, from the server's log.
    int MostSessionsAtOnce() const;

private:
    TempDir _dir;
    std::filesystem::path _root;
    int _port = 0;
    ServerProcess _process;
};

}  // namespace testing_support
