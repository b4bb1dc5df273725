// NginxServer: a real nginx on a loopback ephemeral port serving a temporary folder, for HTTP tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"
#include "support/servers/ServerProcess.h"

namespace testing_support {

// What the static files' answers say for caching; a server set up otherwise is the fault a test
// needs (by default everything is on).
struct NginxCaching {
    bool etag = true;             // ETag, and 304 to If-None-Match
    bool lastModified = true;     // Last-Modified
    bool ifModifiedSince = true;  // 304 to If-Modified-Since
};

// Static files under Root() are served with ETag and Last-Modified; conditional requests get 304.
// A few extra locations give tests control: fixed statuses, a redirect, and a response that never comes.
class NginxServer {
public:
    using Caching = NginxCaching;

    // Starts nginx and waits until it accepts connections; throws on failure.
    explicit NginxServer(Caching caching = {});
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    int Port() const { return _port; }
    std::string BaseUrl() const;                       // "http://127.0.0.1:PORT/"
    std::string Url(std::string_view relative) const;  // BaseUrl() + relative
    // Writes a file under Root() (creating its folders) and returns its path.
    std::filesystem::path WriteFile(std::string_view relative, std::string_view content) const;

    // Answers with this status: one of 400, 401, 403, 404, 410, 429, 500, 502, 503.
    std::string StatusUrl(int status) const;
    // Answers 302 with a Location pointing to Url(relative).
    std::string RedirectUrl(std::string_view relative) const;
    // Never answers: proxied to a socket that accepts connections and reads nothing. Only the files
    // written under "silent/" are served there, so a server can be silent for some files alone.
    std::string SilentUrl() const;
    // The URI of every request answered so far, in order (nginx writes each line as it answers).
    std::vector<std::string> RequestedUris() const;

private:
    bool TryStart(int port);
    void WriteConfig(int port) const;

    Caching _caching;
    TempDir _dir;
    std::filesystem::path _root;
    int _port = 0;
    int _silentFd = -1;
    int _silentPort = 0;
    ServerProcess _process;
};

}  // namespace testing_support
