// StandinSites: the tests' own HTTPS server standing in for the video services and every site their
// pages lead to (tests/support/servers/standin_sites.py), with a self-signed certificate made for
// the run, a browser wrapper that sends every host name to it, and its request log.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/servers/ServerProcess.h"

namespace e2e {

struct SiteRequest {
    std::string host;
    std::string path;  // with its query
    std::string dest;  // Sec-Fetch-Dest: "document" for a main frame, "iframe", "audio", "empty" ...
    std::string purpose;  // Sec-Purpose: "prefetch" (or "prefetch;prerender") for a page fetched ahead
};

class StandinSites {
public:
    // Throws std::runtime_error when the certificate cannot be made or the server does not start.
    StandinSites();
    ~StandinSites();
    StandinSites(const StandinSites&) = delete;
    StandinSites& operator=(const StandinSites&) = delete;

    int Port() const { return _port; }
    // An executable to give the app as --browser: chromium with every host mapped to this server and
    // its certificate accepted.
    const std::filesystem::path& BrowserWrapper() const { return _wrapper; }
    // Every request so far, in order.
    std::vector<SiteRequest> Requests() const;

private:
    testing_support::TempDir _dir;
    testing_support::ServerProcess _process;
    std::filesystem::path _wrapper;
    int _port = 0;
};

bool OpensslInstalled();

}  // namespace e2e
