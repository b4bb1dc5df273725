// Tests of the HTTPS server on loopback: requests answered on the main thread, peers refused before it,
// the size cap, a main thread that does not answer, and the port closed by Stop.
#include "platform/httpd/HttpsServer.h"

#include <httplib.h>

#include <atomic>
#include <future>

#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "platform/httpd/SelfSignedCertificate.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Starts a real HTTPS server on loopback and talks to it with a real client. The handler runs on
// the main thread, and the main thread gets to it while the engine runs frames; a request made by
// the test itself would therefore block its own answer. Send solves this by putting the client on
// another thread and running frames until the reply is there. The deadline test skips Send on
// purpose, so that nobody answers.
class HttpsServerTest : public testing::Test {
protected:
    void SetUp() override {
        _tls = plat::SelfSignedCertificate::Ensure(_dir.Path() / "tls");
        // A fatal failure in SetUp skips the test body, so Options can read the TLS files without
        // checking again.
        ASSERT_TRUE(_tls);
    }

    plat::HttpsServerOptions Options() const {
        plat::HttpsServerOptions options;
        // Loopback keeps the server off the network and makes the peer address predictable:
        // 127.0.0.1.
        options.bindAddress = "127.0.0.1";
        options.certificate = _tls->certificate;
        options.key = _tls->key;
        return options;
    }

    // Sends the request from another thread while the engine runs frames (so the main thread answers).
    httplib::Result Send(int port, const std::function<httplib::Result(httplib::SSLClient&)>& send) {
        // The port and the callback are captured by value, so the client thread holds its own
        // copies. Certificate verification is off because the certificate is self-signed.
        auto reply = std::async(std::launch::async, [port, send] {
            httplib::SSLClient client("127.0.0.1", port);
            client.enable_server_certificate_verification(false);
            client.set_connection_timeout(5);
            client.set_read_timeout(5);
            return send(client);
        });
        // A non-fatal check is needed in a function that returns a value. After a timeout, get
        // still waits for the client thread, whose connect and read timeouts are 5 seconds each.
        EXPECT_TRUE(
            _engine.RunUntilReal([&] { return reply.wait_for(0s) == std::future_status::ready; }, 10));
        return reply.get();
    }

    // Members are destroyed in reverse order: the server goes first, while the engine and the
    // folder with its certificate still exist.
    testing_support::TempDir _dir;
    testing_support::EngineHarness _engine;
    std::optional<plat::TlsFiles> _tls;
    plat::HttpsServer _server;
};

TEST_F(HttpsServerTest, RequestsAreAnsweredOnTheMainThread) {
    std::atomic<bool> onMainThread = false;
    plat::HttpRequest seen;
    std::string error;
    ASSERT_TRUE(_server.Start(
        Options(),
        [&](const plat::HttpRequest& request) {
            onMainThread = eng::MainThread::IsMainThread();
            seen = request;
            plat::HttpResponse response;
            response.status = 201;
            response.body = "bonjour";
            response.headers.emplace_back("X-Test", "1");
            return response;
        },
        error))
        << error;
    // The options name no port, so the client has to ask the running server which one it got.
    ASSERT_GT(_server.Port(), 0);
    auto reply = Send(_server.Port(), [](httplib::SSLClient& client) {
        return client.Post("/api/x", {{"X-Custom", "Valeur"}}, "{\"a\":1}", "application/json");
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->body, "bonjour");
    EXPECT_EQ(reply->get_header_value("X-Test"), "1");
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/api/x");
    EXPECT_EQ(seen.peer, "127.0.0.1");
    // The header was sent as X-Custom; the lookup ignores case.
    EXPECT_EQ(seen.Header("x-custom"), "Valeur");
    EXPECT_EQ(seen.body, "{\"a\":1}");
}

TEST_F(HttpsServerTest, PeersOffTheHomeNetworkAreRefusedBeforeTheHandler) {
    std::atomic<int> handled = 0;
    std::string checkedPeer;
    auto options = Options();
    options.isAllowedPeer = [&](const std::string& peer) {
        checkedPeer = peer;
        // Refusing every peer lets a loopback client play the stranger. The 403 must come without
        // a handler call, so the count stays 0.
        return false;
    };
    std::string error;
    ASSERT_TRUE(_server.Start(
        options,
        [&](const plat::HttpRequest&) {
            ++handled;
            return plat::HttpResponse{};
        },
        error));
    auto reply = Send(_server.Port(), [](httplib::SSLClient& client) { return client.Get("/"); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 403);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(checkedPeer, "127.0.0.1");
}

TEST_F(HttpsServerTest, BodiesOverTheCapAreRefused) {
    auto options = Options();
    // The body sent is 4096 bytes against a cap of 1024, so the reply is 413 and the handler does
    // not see the request.
    options.maxBodyBytes = 1024;
    std::atomic<int> handled = 0;
    std::string error;
    ASSERT_TRUE(_server.Start(
        options,
        [&](const plat::HttpRequest&) {
            ++handled;
            return plat::HttpResponse{};
        },
        error));
    auto reply = Send(_server.Port(), [](httplib::SSLClient& client) {
        return client.Post("/", std::string(4096, 'x'), "text/plain");
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_EQ(handled, 0);
}

TEST_F(HttpsServerTest, AMainThreadThatDoesNotAnswerGives503AndStopClosesThePort) {
    auto options = Options();
    // The short deadline lets the server give up and send its 503 before the client stops waiting.
    options.answerDeadline = 200ms;
    std::string error;
    ASSERT_TRUE(_server.Start(
        options, [](const plat::HttpRequest&) { return plat::HttpResponse{}; }, error));
    const int port = _server.Port();
    // No frame runs: the request waits past its deadline.
    httplib::SSLClient client("127.0.0.1", port);
    client.enable_server_certificate_verification(false);
    auto waited = client.Get("/");
    ASSERT_TRUE(waited);
    EXPECT_EQ(waited->status, 503);

    _server.Stop();
    EXPECT_FALSE(_server.IsRunning());
    // A new client has to open a new connection, so its failure shows that the port no longer
    // accepts any. The port number was saved before Stop for this.
    httplib::SSLClient after("127.0.0.1", port);
    after.enable_server_certificate_verification(false);
    after.set_connection_timeout(2);
    EXPECT_FALSE(after.Get("/"));
}

TEST_F(HttpsServerTest, AnUnusableCertificateOrATakenPortDoesNotStart) {
    auto options = Options();
    // Just the key is spoiled; the certificate stays valid, so the failure comes from the key
    // file.
    options.key = _dir.Write("bad.pem", "no key");
    std::string error;
    EXPECT_FALSE(_server.Start(
        options, [](const plat::HttpRequest&) { return plat::HttpResponse{}; }, error));
    EXPECT_FALSE(error.empty());

    // The same server object starts after the refused attempt, so a failed start must leave it
    // usable.
    ASSERT_TRUE(_server.Start(
        Options(), [](const plat::HttpRequest&) { return plat::HttpResponse{}; }, error));
    plat::HttpsServer second;
    auto taken = Options();
    // The first server is still running on this port, so the second cannot bind it and must report
    // that it is not running.
    taken.port = _server.Port();
    EXPECT_FALSE(second.Start(
        taken, [](const plat::HttpRequest&) { return plat::HttpResponse{}; }, error));
    EXPECT_FALSE(second.IsRunning());
}

}  // namespace
