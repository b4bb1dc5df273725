// StandinSites: certificate by openssl, the Python server, the browser wrapper and the JSON-lines log.
#include "StandinSites.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "AppFiles.h"
#include "ChildProcess.h"

namespace e2e {
namespace {

constexpr const char* kPythonProgram = "/usr/bin/python3";
constexpr const char* kOpensslProgram = "/usr/bin/openssl";
// TAVOLIN_SOURCE_DIR has to be a string literal macro, since the compiler joins it to the path
// that follows.
constexpr const char* kServerScript = TAVOLIN_SOURCE_DIR "/tests/support/servers/standin_sites.py";

// The constructor hands this path to the server and Requests() reads it back, so both must take it
// from here.
std::filesystem::path LogPath(const testing_support::TempDir& dir) { return dir / "requests.jsonl"; }

}  // namespace

bool OpensslInstalled() { return access(kOpensslProgram, X_OK) == 0; }

StandinSites::StandinSites() {
    const auto cert = _dir / "cert.pem", key = _dir / "key.pem";
    // -nodes leaves the key without a passphrase. The command's output is dropped, so the file
    // check below decides whether it worked.
    OutputOf({kOpensslProgram, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
              "/CN=standin", "-keyout", key.string(), "-out", cert.string()});
    if (!std::filesystem::exists(cert)) throw std::runtime_error("openssl made no certificate");
    // One deadline covers both waits: time spent reading the port is taken from the wait for
    // connections.
    const auto deadline = testing_support::ServerStartDeadline();
    _process.Start({kPythonProgram, "-I", kServerScript, cert.string(), key.string(), LogPath(_dir).string()},
                   _dir / "server.log", /*captureStdout=*/true);
    // The script's first stdout line must begin with its port number.
    _port = std::stoi(_process.ReadStdoutLine(deadline));
    if (!_process.WaitUntilListening(_port, deadline))
        throw std::runtime_error("the stand-in sites do not accept connections");

    _wrapper = _dir / "browser.sh";
    std::ofstream(_wrapper) << "#!/bin/sh\nexec chromium --host-resolver-rules='MAP * 127.0.0.1:" << _port
                            << "' --ignore-certificate-errors \"$@\"\n";
    chmod(_wrapper.c_str(), 0755);
}

StandinSites::~StandinSites() { _process.Stop(); }

std::vector<SiteRequest> StandinSites::Requests() const {
    std::vector<SiteRequest> requests;
    std::ifstream log(LogPath(_dir));
    for (std::string line; std::getline(log, line);) {
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded()) continue;  // a line still being written
        // A key absent from the entry gives an empty string.
        requests.push_back({entry.value("host", ""), entry.value("path", ""), entry.value("dest", ""),
                            entry.value("purpose", "")});
    }
    return requests;
}

}  // namespace e2e
