// HttpsServer: cpp-httplib's SSL server behind a pre-routing handler; requests cross to the main thread
// through a mailbox drained by posted work.
#include "platform/httpd/HttpsServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <future>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/httpd/LocalNetworkAddress.h"

namespace plat {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

HttpResponse Refusal(int status, const char* text) {
    HttpResponse response;
    response.status = status;
    response.body = text;
    return response;
}

HttpRequest ToRequest(const httplib::Request& in) {
    HttpRequest out;
    out.method = in.method;
    out.path = in.path;
    out.peer = in.remote_addr;
    for (const auto& [name, value] : in.headers) out.headers.emplace(Lower(name), value);
    out.body = in.body;
    return out;
}

void Fill(httplib::Response& out, const HttpResponse& in) {
    out.status = in.status;
    for (const auto& [name, value] : in.headers) out.set_header(name, value);
    out.set_content(in.body, in.contentType);
}

}  // namespace

std::string HttpRequest::Header(const std::string& lowerCaseName) const {
    auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
}

// Requests waiting for the main thread. The server's threads put them in; work posted to the main
// thread takes them out and answers them while the handler is set.
struct HttpsServer::Mailbox {
    struct Job {
        HttpRequest request;
        std::promise<HttpResponse> answer;
    };
    std::mutex mutex;
    std::deque<Job> jobs;
    Handler handler;  // read and written on the main thread only
    bool open = true;

    std::future<HttpResponse> Put(HttpRequest request) {
        std::lock_guard lock(mutex);
        std::promise<HttpResponse> answer;
        std::future<HttpResponse> future = answer.get_future();
        if (!open) {
            answer.set_value(Refusal(503, "Service arrêté"));
            return future;
        }
        jobs.push_back({std::move(request), std::move(answer)});
        return future;
    }

    std::deque<Job> TakeAll() {
        std::lock_guard lock(mutex);
        return std::exchange(jobs, {});
    }

    // Main thread.
    void Drain() {
        for (Job& job : TakeAll()) {
            HttpResponse response;
            try {
                response = handler ? handler(job.request) : Refusal(503, "Service arrêté");
            } catch (const std::exception& error) {
                eng::Log::Warning(std::string("[HttpsServer] handler failed: ") + error.what());
                response = Refusal(500, "Erreur");
            }
            job.answer.set_value(std::move(response));
        }
    }

    // Main thread: no request is taken any more; those waiting are answered 503.
    void Close() {
        {
            std::lock_guard lock(mutex);
            open = false;
        }
        handler = nullptr;
        Drain();
    }
};

HttpsServer::HttpsServer() = default;

HttpsServer::~HttpsServer() { Stop(); }

bool HttpsServer::Start(const HttpsServerOptions& options, Handler handler, std::string& error) {
    Stop();
    auto server = std::make_unique<httplib::SSLServer>(options.certificate.c_str(), options.key.c_str());
    if (!server->is_valid()) {
        error = "the certificate or its key cannot be used";
        return false;
    }
    auto mailbox = std::make_shared<Mailbox>();
    mailbox->handler = std::move(handler);
    const int threads = std::max(1, options.threads);
    server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server->set_payload_max_length(options.maxBodyBytes);
    // A kept connection holds a worker and Stop waits for it: a short keep-alive frees both soon.
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(5);
    server->set_write_timeout(5);
    // A small answer goes out at once instead of waiting for the client's delayed acknowledgement.
    server->set_tcp_nodelay(true);
    auto allowed = options.isAllowedPeer ? options.isAllowedPeer
                                         : std::function<bool(const std::string&)>(IsLocalNetworkPeer);
    const auto deadline = options.answerDeadline;
    std::weak_ptr<Mailbox> weakMailbox = mailbox;
    // Only address reuse: the library's default would also let another socket share the port.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Peers are judged before their body is read.
    server->set_pre_routing_handler([allowed](const httplib::Request& in, httplib::Response& out) {
        if (allowed(in.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        Fill(out, Refusal(403, "Réservé au réseau de la maison"));
        return httplib::Server::HandlerResponse::Handled;
    });
    const auto handOver = [deadline, weakMailbox](const httplib::Request& in, httplib::Response& out) {
        auto box = weakMailbox.lock();
        if (!box) return Fill(out, Refusal(503, "Service arrêté"));
        std::future<HttpResponse> answer = box->Put(ToRequest(in));
        eng::MainThread::Post([weakMailbox] {
            if (auto waiting = weakMailbox.lock()) waiting->Drain();
        });
        if (answer.wait_for(deadline) == std::future_status::ready)
            Fill(out, answer.get());
        else
            Fill(out, Refusal(503, "Occupé, réessayez"));
    };
    const std::string everyPath = ".*";
    server->Get(everyPath, handOver);
    server->Post(everyPath, handOver);
    server->Put(everyPath, handOver);
    server->Delete(everyPath, handOver);
    server->Patch(everyPath, handOver);
    int port = options.port;
    if (port == 0) {
        port = server->bind_to_any_port(options.bindAddress);
    } else if (!server->bind_to_port(options.bindAddress, port)) {
        port = -1;
    }
    if (port <= 0) {
        error = "the port " + std::to_string(options.port) + " cannot be listened on";
        return false;
    }
    _server = std::move(server);
    _mailbox = std::move(mailbox);
    _port = port;
    _listener = std::thread([server = _server.get()] { server->listen_after_bind(); });
    // The library's stop() does nothing until its loop runs: a Stop() right after Start() would leave the
    // listener blocked in accept for ever.
    // (Bounded: a loop that ended at once never reads as running.)
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!_server->is_running() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    return true;
}

void HttpsServer::Stop() {
    if (_mailbox) _mailbox->Close();
    if (_server) _server->stop();
    if (_listener.joinable()) _listener.join();
    _server.reset();
    _mailbox.reset();
    _port = 0;
}

}  // namespace plat
