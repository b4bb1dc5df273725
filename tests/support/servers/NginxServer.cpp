// NginxServer: writes a self-contained nginx.conf into a temporary folder and runs /usr/sbin/nginx on it.
#include "support/servers/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

// Construction makes the root folder, opens the silent socket, then tries up to five ports; each
// try writes a fresh nginx.conf, starts the process and waits for the port and the pid file
// together. The silent socket must exist before the config is written, because its port goes into
// the proxy_pass line. After that the object builds addresses, and reads and writes files in the
// temporary folder that nginx serves and logs to.
constexpr const char* kNginxProgram = "/usr/sbin/nginx";
constexpr int kStartAttempts = 5;
constexpr const char* kPidFile = "nginx.pid";
// Feeds both the generated locations and the check in StatusUrl, so a status added here works in
// both.
constexpr std::array<int, 9> kServedStatuses = {400, 401, 403, 404, 410, 429, 500, 502, 503};

// A loopback socket that completes TCP handshakes through its backlog but is never read.
int OpenSilentListener(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 64) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("cannot open the silent loopback listener");
    }
    // sin_port was left 0, so bind chose the port and getsockname filled it in, in network byte
    // order.
    port = ntohs(address.sin_port);
    return fd;
}

std::string StatusLocations() {
    std::ostringstream out;
    for (int status : kServedStatuses)
        out << "    location = /status/" << status << " { return " << status << "; }\n";
    return out.str();
}

// Gives an empty string when the file cannot be opened.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

NginxServer::NginxServer(Caching caching) : _caching(caching), _root(_dir / "root") {
    std::filesystem::create_directories(_root);
    _silentFd = OpenSilentListener(_silentPort);
    // The port is picked before nginx binds it; another process may take it in between, so retry.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (TryStart(PickFreeLoopbackPort())) return;
    }
    // The destructor does not run when a constructor throws, so this exit closes the silent socket
    // itself.
    close(_silentFd);
    throw std::runtime_error("nginx did not start:\n" + ReadWholeFile(_dir / "error.log"));
}

// nginx goes first, while the socket it proxies to and its folder still exist; _dir is declared
// before _process and so is destroyed after it.
NginxServer::~NginxServer() {
    _process.Stop();
    close(_silentFd);
}

bool NginxServer::TryStart(int port) {
    // A pid file left by an earlier attempt would pass as proof that this one holds its port.
    std::filesystem::remove(_dir / kPidFile);
    WriteConfig(port);
    std::string prefix = _dir.Path().string() + "/";
    _process.Start({kNginxProgram, "-p", prefix, "-c", prefix + "nginx.conf", "-e", prefix + "error.log"},
                   _dir / "error.log");
    // nginx writes its pid file only after it has bound every listening socket.
    if (_process.WaitUntilListening(port, ServerStartDeadline(), _dir / kPidFile)) {
        _port = port;
        return true;
    }
    // The wait can also fail at the deadline with the child still running, so it is stopped before
    // the next attempt reuses the folder.
    _process.Stop();
    return false;
}

void NginxServer::WriteConfig(int port) const {
    const std::string dir = _dir.Path().string();
    // Opening truncates the previous attempt's config, and leaving the method flushes this one,
    // before TryStart launches nginx.
    std::ofstream conf(_dir / "nginx.conf");
    // Workers run as the default unprivileged user only when nginx is started by root; that user
    // could not read the private temporary folder, so keep root's identity in that case.
    if (geteuid() == 0) conf << "user root;\n";
    // With the daemon off, nginx stays the direct child that _process watches and stops. The log
    // format is the bare URI, which lets RequestedUris return lines unparsed, and the temporary
    // paths keep nginx's writes inside the folder.
    conf << "daemon off;\n"
            "worker_processes 1;\n"
            "pid "
         << dir << "/" << kPidFile
         << ";\n"
            "error_log "
         << dir
         << "/error.log warn;\n"
            "events { worker_connections 256; }\n"
            "http {\n"
            "  log_format uris '$request_uri';\n"
            "  access_log "
         << dir
         << "/access.log uris;\n"
            "  client_body_temp_path "
         << dir
         << "/body;\n"
            "  proxy_temp_path "
         << dir
         << "/proxy;\n"
            "  fastcgi_temp_path "
         << dir
         << "/fastcgi;\n"
            "  uwsgi_temp_path "
         << dir
         << "/uwsgi;\n"
            "  scgi_temp_path "
         << dir
         << "/scgi;\n"
            "  types { text/html html; text/plain txt; application/json json; image/png png; image/jpeg jpg "
            "jpeg; application/javascript js; }\n"
            "  default_type application/octet-stream;\n"
            "  keepalive_requests 100000;\n"
            "  server {\n"
            "    listen 127.0.0.1:"
         << port
         << ";\n"
            "    root "
         << _root.string()
         << ";\n"
            "    etag "
         << (_caching.etag ? "on" : "off") << ";\n    if_modified_since " << (_caching.ifModifiedSince ? "exact" : "off")
         << ";\n"
         // An empty Last-Modified given to add_header takes the file's one away.
         << (_caching.lastModified ? "" : "    add_header Last-Modified \"\";\n")
         << StatusLocations()
         << "    location /redirect/ { rewrite ^/redirect/(.*)$ /$1 redirect; }\n"
            "    location /silent/ { try_files $uri @silent; }\n"
            "    location @silent {\n"
            "      proxy_pass http://127.0.0.1:"
         << _silentPort
         << ";\n"
            "      proxy_read_timeout 600s;\n"
            "      proxy_connect_timeout 600s;\n"
            "    }\n"
            "  }\n"
            "}\n";
}

std::string NginxServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

std::string NginxServer::Url(std::string_view relative) const { return BaseUrl() + std::string(relative); }

std::filesystem::path NginxServer::WriteFile(std::string_view relative, std::string_view content) const {
    return _dir.Write("root/" + std::string(relative), std::string(content));
}

// A status without a location, such as 418, would be looked up as a static file, so it is refused
// here.
std::string NginxServer::StatusUrl(int status) const {
    if (std::find(kServedStatuses.begin(), kServedStatuses.end(), status) == kServedStatuses.end())
        throw std::invalid_argument("NginxServer serves no fixed status " + std::to_string(status));
    return Url("status/" + std::to_string(status));
}

// For images/a.png the request goes to /redirect/images/a.png and the rewrite answers with a
// redirect to /images/a.png.
std::string NginxServer::RedirectUrl(std::string_view relative) const {
    return Url("redirect/" + std::string(relative));
}

std::vector<std::string> NginxServer::RequestedUris() const {
    std::vector<std::string> uris;
    std::ifstream log(_dir / "access.log");
    for (std::string line; std::getline(log, line);) uris.push_back(line);
    return uris;
}

// try_files wants a plain file, so this folder address falls through to the silent socket even
// when files exist under it.
std::string NginxServer::SilentUrl() const { return Url("silent/"); }

}  // namespace testing_support
