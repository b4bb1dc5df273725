// The phone page on loopback: its first load (a new TLS connection, the page, its style, its script and
// the children's state), a change's round trip on a kept connection, and the idle server's CPU and
// memory. The server is the app's (HTTPS, requests answered on the main thread); the main thread here
// is a pump that sleeps until work is posted, as the app's loop does.
#include <sys/resource.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/core/MainThread.h"
#include "phone/FakeChildren.h"
#include "phone/PhoneSite.h"
#include "platform/httpd/HttpsServer.h"
#include "platform/httpd/SelfSignedCertificate.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

namespace {

std::mutex pumpMutex;
std::condition_variable pumpWake;
bool workPosted = false;

void WakePump() {
    {
        std::lock_guard lock(pumpMutex);
        workPosted = true;
    }
    pumpWake.notify_one();
}

// The main thread of the bench: runs posted work as it comes.
class MainThreadPump {
public:
    MainThreadPump() {
        std::promise<void> bound;
        auto ready = bound.get_future();
        _thread = std::thread([this, &bound] {
            eng::MainThread::BindToCurrentThread();
            eng::MainThread::SetWakeHandler(&WakePump);
            bound.set_value();
            while (!_stop) {
                std::unique_lock lock(pumpMutex);
                pumpWake.wait(lock, [this] { return workPosted || _stop; });
                workPosted = false;
                lock.unlock();
                eng::MainThread::RunPending();
            }
        });
        ready.wait();
    }
    ~MainThreadPump() {
        _stop = true;
        WakePump();
        _thread.join();
    }
    // Runs `work` on the pump and waits for it.
    void Run(const std::function<void()>& work) {
        std::promise<void> done;
        auto finished = done.get_future();
        eng::MainThread::Post([&] {
            work();
            done.set_value();
        });
        finished.wait();
    }

private:
    std::atomic<bool> _stop = false;
    std::thread _thread;
};

// One paired phone's server with its site, made and served on the pump.
struct PhoneServer {
    testing_support::TempDir dir;
    MainThreadPump pump;
    std::unique_ptr<plat::Prefs> previous;
    FakeChildren children;
    std::unique_ptr<PhoneAccess> access;
    std::unique_ptr<PhoneSite> site;
    plat::HttpsServer server;
    std::string token;
    double now = 0;

    PhoneServer() {
        pump.Run([this] {
            previous = plat::Prefs::SetInstance(plat::Prefs::InMemory());
            access = std::make_unique<PhoneAccess>();
            site = std::make_unique<PhoneSite>(*access, children, nullptr);
            token = access->Pair(access->NewPairingCode(0), "bench", 0).token;
            const auto tls = plat::SelfSignedCertificate::Ensure(dir.Path() / "tls");
            plat::HttpsServerOptions options;
            options.bindAddress = "127.0.0.1";
            options.certificate = tls->certificate;
            options.key = tls->key;
            std::string error;
            // The rate limit is the page's own; the bench's clock moves a second per request past it.
            server.Start(
                options, [this](const plat::HttpRequest& request) { return site->Answer(request, now += 1); },
                error);
        });
    }
    ~PhoneServer() {
        pump.Run([this] {
            server.Stop();
            plat::Prefs::SetInstance(std::move(previous));
        });
    }
    std::unique_ptr<httplib::SSLClient> Client() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.Port());
        client->enable_server_certificate_verification(false);
        client->set_keep_alive(true);
        // As browsers do: a request's body follows its headers at once.
        client->set_tcp_nodelay(true);
        return client;
    }
    httplib::Headers Session() const {
        return {{"Cookie", std::string(PhoneAccess::COOKIE_NAME) + "=" + token},
                {"Origin", "https://127.0.0.1:" + std::to_string(server.Port())},
                {"X-CSRF-Token", PhoneAccess::CsrfTokenFor(token)}};
    }
};

void FirstLoad(benchmark::State& state) {
    PhoneServer phone;
    for (auto _ : state) {
        auto client = phone.Client();
        for (const char* path : {"/", "/style.css", "/control.js", "/api/state"}) {
            auto reply = client->Get(path, phone.Session());
            if (!reply || reply->status != 200) state.SkipWithError("a request failed");
        }
    }
}
BENCHMARK(FirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void ActionRoundTrip(benchmark::State& state) {
    PhoneServer phone;
    auto client = phone.Client();
    const std::string body = R"({"child":"enfant","action":"pause"})";
    for (auto _ : state) {
        auto reply = client->Post("/api/action", phone.Session(), body, "application/json");
        if (!reply || reply->status != 200) state.SkipWithError("the change failed");
    }
}
BENCHMARK(ActionRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Two seconds of an idle server: the CPU it takes, and the memory it holds (server and certificate,
// measured from before it started).
void IdleServer(benchmark::State& state) {
    for (auto _ : state) {
        const long before = ResidentKiB();
        PhoneServer phone;
        {
            auto client = phone.Client();
            client->Get("/", phone.Session());
        }
        const long held = ResidentKiB() - before;
        const double cpuBefore = CpuSeconds();
        std::this_thread::sleep_for(
            std::chrono::seconds(2));  // the idle span measured, not a synchronisation
        state.counters["idle_cpu_percent"] = (CpuSeconds() - cpuBefore) / 2 * 100;
        state.counters["memory_kib"] = static_cast<double>(held);
    }
}
BENCHMARK(IdleServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
