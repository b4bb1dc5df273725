// HttpsServer: a small HTTPS server (cpp-httplib with OpenSSL) for the home-network page. Its threads
// refuse peers off the home network at once and hand every other request to the main thread, where the
// handler answers it; they wait for that answer with a deadline.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace plat {

struct HttpRequest {
    std::string method;
    std::string path;  // without the query
    std::string peer;  // the client's address as text
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;

    // The header's value, or "" when it was not sent.
    std::string Header(const std::string& lowerCaseName) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpsServerOptions {
    std::string bindAddress = "0.0.0.0";
    int port = 0;  // 0: any free port (see Port())
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::size_t maxBodyBytes = 16 * 1024;
    // Workers, each serving one connection at a time (a phone's browser opens a few).
    int threads = 4;
    // How long a request waits for the main thread before it is answered 503.
    std::chrono::milliseconds answerDeadline{3000};
    // Who may connect at all; the home network's ranges unless a test puts in its own.
    std::function<bool(const std::string& peer)> isAllowedPeer;
};

class HttpsServer {
public:
    // Called on the main thread for each request from an allowed peer.
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpsServer();
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Binds and starts listening on a thread of its own; false with `error` when the port is taken or
    // the certificate cannot be used. Main thread only.
    bool Start(const HttpsServerOptions& options, Handler handler, std::string& error);
    // Answers waiting requests 503, closes the socket and joins the threads. Main thread only.
    void Stop();
    bool IsRunning() const { return _listener.joinable(); }
    // The port listened on (the chosen one when the options asked for 0); 0 when stopped.
    int Port() const { return _port; }

    struct Mailbox;

private:
    std::unique_ptr<httplib::SSLServer> _server;
    std::shared_ptr<Mailbox> _mailbox;
    std::thread _listener;
    int _port = 0;
};

}  // namespace plat
