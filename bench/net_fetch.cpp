// The real start-up sync against the curl program on the same pictures: 500 distinct 160x90 PNGs with
// digests on a loopback nginx and on a loopback FTP server. Each round runs, in an order that rotates,
// the tavolin binary headless on an empty data folder (6 downloads at once; over HTTP also one at a
// time) and the curl program fetching the same files in one process (over FTP six at once, with -Z, as
// the sync does); then an all-304 start-up and a silent server. Prints every round with the load
// average at its start, then medians with their spread.
// `--load N` runs N busy threads (pinned one per processor in turn) for the whole run, to see how both
// sides stand a loaded machine; `--rounds N` (7 by default) and `--only http|ftp` shorten such a run;
// `--compare PATH` adds another build of the app (6 at once) to every round, for a change's before and
// after on the same machine at the same moment.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture2D.h"
#include "platform/crypto/Crypto.h"
#include "platform/image/ImageCodec.h"
#include "support/TempDir.h"
#include "support/servers/FtpServer.h"
#include "support/servers/NginxServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kImageCount = 500;
constexpr int kDefaultRounds = 7;
constexpr auto kRunDeadline = std::chrono::seconds(120);
const std::string kApp = std::string(TAVOLIN_BINARY_DIR) + "/src/app/tavolin";
const std::string kAssets = std::string(TAVOLIN_SOURCE_DIR) + "/assets";
constexpr const char* SYNC_SCENE_LINE = "[App] Scène ContentSync construite.";
constexpr const char* MAIN_SCENE_LINE = "[App] Scène MainApp construite.";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A picture of its own for every index, so no two files share a digest.
std::vector<uint8_t> DistinctPng(int index) {
    eng::Texture2D texture(160, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            texture.SetPixel(x, y,
                             {static_cast<uint8_t>(index * 7 + x), static_cast<uint8_t>(index / 3 + y),
                              static_cast<uint8_t>(index ^ (x * y)), 255});
    std::vector<uint8_t> png;
    if (!plat::ImageCodec::EncodePng(texture, png)) throw std::runtime_error("PNG encoding failed");
    return png;
}

// The same published content on both servers, and a curl configuration per server.
struct Content {
    testing_support::NginxServer server;
    testing_support::FtpServer ftp;
    testing_support::TempDir work;
    std::string curlConfig;
    std::string ftpCurlConfig;

    Content() {
        nlohmann::json manifest = {{"version", 1}, {"channels", nlohmann::json::array()}};
        std::ofstream config(work / "images.curlrc"), ftpConfig(work / "ftp-images.curlrc");
        config << "silent\nshow-error\nfail\n";
        ftpConfig << "silent\nshow-error\nfail\n";
        for (int i = 0; i < kImageCount; ++i) {
            const std::string name = "images/" + std::to_string(i) + ".png";
            auto png = DistinctPng(i);
            Publish("TavolinContent/" + name, std::string(png.begin(), png.end()));
            manifest["channels"].push_back(
                {{"id", "c" + std::to_string(i)},
                 {"name", "Chaîne " + std::to_string(i)},
                 {"url", "https://example.org/" + std::to_string(i)},
                 {"image", {{"src", name}, {"sha256", plat::Sha256Hex(png)}, {"bytes", png.size()}}}});
            config << "url = \"" << server.Url("TavolinContent/" + name) << "\"\noutput = \"/dev/null\"\n";
            ftpConfig << "url = \"" << ftp.Url("TavolinContent/" + name) << "\"\noutput = \"/dev/null\"\n";
        }
        Publish("TavolinContent/BaseContent.json", manifest.dump(2));
        curlConfig = (work / "images.curlrc").string();
        ftpCurlConfig = (work / "ftp-images.curlrc").string();
    }

    void Publish(const std::string& relative, const std::string& bytes) {
        server.WriteFile(relative, bytes);
        ftp.WriteFile(relative, bytes);
    }
};

// Busy threads, one pinned to each processor in turn, until destroyed.
class ArtificialLoad {
public:
    explicit ArtificialLoad(int threads) {
        const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
        for (int i = 0; i < threads; ++i) {
            _threads.emplace_back([this] {
                while (!_stop.load(std::memory_order_relaxed)) {
                }
            });
            cpu_set_t cpus;
            CPU_ZERO(&cpus);
            CPU_SET(static_cast<unsigned>(i) % processors, &cpus);
            pthread_setaffinity_np(_threads.back().native_handle(), sizeof cpus, &cpus);
        }
    }
    ~ArtificialLoad() {
        _stop = true;
        for (auto& thread : _threads) thread.join();
    }

private:
    std::atomic<bool> _stop = false;
    std::vector<std::thread> _threads;
};

// The one-minute load average of the machine.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// Spawns the program with stderr on a pipe; returns the time from the start to each line that
// contains one of `marks` (first time only), stopping the program after `until` shows.
std::map<std::string, double> RunApp(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& marks, const std::string& until) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&files, pipeFds[0]);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&files);
    close(pipeFds[1]);

    std::map<std::string, double> seen;
    std::string pending;
    char buffer[65536];
    while (!seen.count(until) && Clock::now() - start < kRunDeadline) {
        pollfd fd = {pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 1000) <= 0) continue;
        ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0) break;
        const double now = Seconds(Clock::now() - start);
        pending.append(buffer, static_cast<size_t>(count));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string_view line(pending.data(), end);
            for (const auto& mark : marks)
                if (!seen.count(mark) && line.find(mark) != std::string_view::npos) seen[mark] = now;
        }
    }
    kill(pid, SIGTERM);
    // Drain so the app never blocks on a full pipe while it shuts down.
    while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!seen.count(until)) throw std::runtime_error("the app never logged: " + until);
    return seen;
}

std::vector<std::string> AppArguments(const std::string& server, const std::string& dataDir, int parallel,
                                      const std::string& app = kApp) {
    return {app,
            "--headless",
            "--assets",
            kAssets,
            "--data-dir",
            dataDir,
            "--content-server",
            server,
            "--parallel-downloads",
            std::to_string(parallel)};
}

// The sync scene to the main scene, on an empty data folder: manifest, 500 images, scene load.
double FullSync(const std::string& server, int parallel, const std::string& app = kApp) {
    testing_support::TempDir data;
    auto marks = RunApp(AppArguments(server, data.Path().string(), parallel, app),
                        {SYNC_SCENE_LINE, MAIN_SCENE_LINE}, MAIN_SCENE_LINE);
    return marks.at(MAIN_SCENE_LINE) - marks.at(SYNC_SCENE_LINE);
}

// The curl program on a config of transfers; `parallel` runs up to six of them at once (-Z), as the
// sync does.
double CurlProgram(const std::string& curlConfig, bool parallel = false) {
    const auto start = Clock::now();
    const char* sequential[] = {"/usr/bin/curl", "-K", curlConfig.c_str(), nullptr};
    const char* sixAtOnce[] = {"/usr/bin/curl", "-Z", "--parallel-max", "6", "-K", curlConfig.c_str(), nullptr};
    const char** args = parallel ? sixAtOnce : sequential;
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, const_cast<char**>(args), environ) != 0)
        throw std::runtime_error("cannot start /usr/bin/curl");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("curl failed");
    return Seconds(Clock::now() - start);
}

struct Series {
    std::string name;
    std::vector<double> values;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Print(const Series& s, const char* unit, double scale) {
    auto [low, high] = std::minmax_element(s.values.begin(), s.values.end());
    std::printf("%-46s median %8.1f %s  (min %.1f, max %.1f, n=%zu)\n", s.name.c_str(),
                Median(s.values) * scale, unit, *low * scale, *high * scale, s.values.size());
}

// One way of fetching the 500 pictures, timed in every round.
struct Contender {
    std::string name;
    std::function<double()> run;
    std::vector<double> seconds;
};

// Rounds of the contenders in a rotating order against the curl program (the first contender);
// prints each round with its load average, then the medians and the ratios to curl per round.
void CompareWithCurl(const std::string& transport, int rounds, std::vector<Contender> contenders) {
    std::printf("%s, per round: load average, then ms of", transport.c_str());
    for (const auto& c : contenders) std::printf(" | %s", c.name.c_str());
    std::printf("\n");
    Series load{transport + ": load average at the start of a round", {}};
    for (int round = 0; round < rounds; ++round) {
        load.values.push_back(LoadAverage());
        for (size_t k = 0; k < contenders.size(); ++k) {
            auto& contender = contenders[(round + k) % contenders.size()];
            contender.seconds.push_back(contender.run());
        }
        std::printf("  round %d  load %5.1f", round + 1, load.values.back());
        for (const auto& c : contenders) std::printf("  %7.1f", c.seconds.back() * 1000);
        std::printf("\n");
    }
    Print(load, "  ", 1);
    for (const auto& c : contenders) Print({transport + ": " + c.name, c.seconds}, "ms", 1000);
    const auto& curl = contenders.front().seconds;
    for (size_t k = 1; k < contenders.size(); ++k) {
        Series ratio{transport + ": ratio " + contenders[k].name + " / curl, per round", {}};
        for (int round = 0; round < rounds; ++round)
            ratio.values.push_back(contenders[k].seconds[round] / curl[round]);
        Print(ratio, "x ", 1);
    }
}

// The value given to `--name`, or `otherwise`.
std::string Option(int argc, char** argv, const std::string& name, const std::string& otherwise) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == "--" + name) return argv[i + 1];
    return otherwise;
}

}  // namespace

int main(int argc, char** argv) {
    Content content;
    const int loadThreads = std::max(0, std::stoi(Option(argc, argv, "load", "0")));
    const int rounds = std::max(1, std::stoi(Option(argc, argv, "rounds", std::to_string(kDefaultRounds))));
    const std::string only = Option(argc, argv, "only", "");
    const std::string otherBuild = Option(argc, argv, "compare", "");
    ArtificialLoad load(loadThreads);
    std::printf("artificial load: %d busy threads on %u processors\n", loadThreads,
                std::thread::hardware_concurrency());
    const std::string http = content.server.BaseUrl(), ftp = content.ftp.BaseUrl();
    std::vector<Contender> overHttp = {{"curl -K", [&] { return CurlProgram(content.curlConfig); }, {}},
                                       {"sync, 6 at once", [&] { return FullSync(http, 6); }, {}},
                                       {"sync, 1 at a time", [&] { return FullSync(http, 1); }, {}}};
    if (!otherBuild.empty())
        overHttp.push_back({"other build, 6 at once", [&] { return FullSync(http, 6, otherBuild); }, {}});
    if (only != "ftp") CompareWithCurl("HTTP", rounds, std::move(overHttp));
    std::vector<Contender> overFtp = {
        {"curl -Z, 6 at once", [&] { return CurlProgram(content.ftpCurlConfig, true); }, {}},
        {"sync, 6 at once", [&] { return FullSync(ftp, 6); }, {}}};
    if (!otherBuild.empty())
        overFtp.push_back({"other build, 6 at once", [&] { return FullSync(ftp, 6, otherBuild); }, {}});
    if (only != "http") CompareWithCurl("FTP", rounds, std::move(overFtp));
    // Content current: the second start answers 304 and skips the images.
    testing_support::TempDir current;
    RunApp(AppArguments(content.server.BaseUrl(), current.Path().string(), 6), {MAIN_SCENE_LINE},
           MAIN_SCENE_LINE);
    Series notModified{"all-304 sync (ContentSync->Main)", {}};
    for (int round = 0; round < rounds; ++round) {
        auto marks = RunApp(AppArguments(content.server.BaseUrl(), current.Path().string(), 6),
                            {SYNC_SCENE_LINE, MAIN_SCENE_LINE}, MAIN_SCENE_LINE);
        notModified.values.push_back(marks.at(MAIN_SCENE_LINE) - marks.at(SYNC_SCENE_LINE));
    }
    Print(notModified, "ms", 1000);

    // A server that accepts connections and never answers: start of the process to the main scene.
    Series silent{"silent server, process start->Main", {}};
    for (int round = 0; round < 3; ++round) {
        testing_support::TempDir data;
        auto marks = RunApp(AppArguments(content.server.Url("silent"), data.Path().string(), 6),
                            {MAIN_SCENE_LINE}, MAIN_SCENE_LINE);
        silent.values.push_back(marks.at(MAIN_SCENE_LINE));
    }
    Print(silent, "s ", 1);
    return 0;
}
