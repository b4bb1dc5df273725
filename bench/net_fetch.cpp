// Fetching 500 small files one after another from a local nginx: WebRequest versus the curl program.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestPump.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"

extern char** environ;

namespace {

constexpr int kFileCount = 500;
constexpr auto kRequestDeadline = std::chrono::seconds(10);

// One server with the files, and the curl config listing the same URLs, for every benchmark.
struct FetchSetup {
    testing_support::NginxServer server;
    testing_support::TempDir work;
    std::vector<std::string> urls;
    std::string curlConfig;

    FetchSetup() {
        std::ofstream config(work / "urls.curlrc");
        config << "silent\nshow-error\nfail\n";
        for (int i = 0; i < kFileCount; ++i) {
            std::string name = "files/" + std::to_string(i) + ".json";
            server.WriteFile(name, "{\"id\":" + std::to_string(i) + ",\"name\":\"chaîne\"}");
            urls.push_back(server.Url(name));
            config << "url = \"" << urls.back() << "\"\noutput = \"/dev/null\"\n";
        }
        curlConfig = (work / "urls.curlrc").string();
    }
};

FetchSetup& Setup() {
    static FetchSetup setup;
    return setup;
}

// Mean seconds per batch of each way, filled as the benchmarks run, for the ratio.
double webRequestSecondsPerBatch = 0;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FetchAllWithWebRequest(const std::vector<std::string>& urls) {
    for (const auto& url : urls) {
        auto request = plat::WebRequest::Get(url);
        request->Send();
        if (!plat::WebRequestPump::Instance().RunUntilDone(*request, kRequestDeadline) ||
            request->Result() != plat::WebRequestResult::Success)
            throw std::runtime_error("fetch failed: " + url + " " + request->Error());
        benchmark::DoNotOptimize(request->Data().data());
    }
}

void FetchAllWithCurlProgram(const std::string& config) {
    const char* args[] = {"/usr/bin/curl", "-K", config.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, const_cast<char**>(args), environ) != 0)
        throw std::runtime_error("cannot start /usr/bin/curl");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("curl failed");
}

void BM_WebRequest500Files(benchmark::State& state) {
    auto& setup = Setup();
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        FetchAllWithWebRequest(setup.urls);
        seconds += SecondsSince(start);
    }
    webRequestSecondsPerBatch = seconds / static_cast<double>(state.iterations());
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(kFileCount) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WebRequest500Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs after the WebRequest benchmark; its "webrequest_over_curl" counter is the time ratio.
void BM_CurlProgram500Files(benchmark::State& state) {
    auto& setup = Setup();
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        FetchAllWithCurlProgram(setup.curlConfig);
        seconds += SecondsSince(start);
    }
    double curlSecondsPerBatch = seconds / static_cast<double>(state.iterations());
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(kFileCount) * state.iterations(), benchmark::Counter::kIsRate);
    if (webRequestSecondsPerBatch > 0)
        state.counters["webrequest_over_curl"] = webRequestSecondsPerBatch / curlSecondsPerBatch;
}
BENCHMARK(BM_CurlProgram500Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
