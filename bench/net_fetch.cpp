// The real start-up sync against the curl program on the same pictures: 500 distinct 160x90 PNGs with
// digests on a loopback nginx. Each round runs, in an order that rotates, the tavolin binary headless
// on an empty data folder (6 downloads at once, then one at a time) and `curl -K` fetching the same
// files in one process; then an all-304 start-up and a silent server. Prints medians with their spread.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture2D.h"
#include "platform/crypto/Crypto.h"
#include "platform/image/ImageCodec.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kImageCount = 500;
constexpr int kRounds = 7;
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

struct Content {
    testing_support::NginxServer server;
    testing_support::TempDir work;
    std::string curlConfig;

    Content() {
        nlohmann::json manifest = {{"version", 1}, {"channels", nlohmann::json::array()}};
        std::ofstream config(work / "images.curlrc");
        config << "silent\nshow-error\nfail\n";
        for (int i = 0; i < kImageCount; ++i) {
            const std::string name = "images/" + std::to_string(i) + ".png";
            auto png = DistinctPng(i);
            server.WriteFile("TavolinContent/" + name, std::string(png.begin(), png.end()));
            manifest["channels"].push_back(
                {{"id", "c" + std::to_string(i)},
                 {"name", "Chaîne " + std::to_string(i)},
                 {"url", "https://example.org/" + std::to_string(i)},
                 {"image", {{"src", name}, {"sha256", plat::Sha256Hex(png)}, {"bytes", png.size()}}}});
            config << "url = \"" << server.Url("TavolinContent/" + name) << "\"\noutput = \"/dev/null\"\n";
        }
        server.WriteFile("TavolinContent/BaseContent.json", manifest.dump(2));
        curlConfig = (work / "images.curlrc").string();
    }
};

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

std::vector<std::string> AppArguments(const std::string& server, const std::string& dataDir, int parallel) {
    return {kApp,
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
double FullSync(const Content& content, int parallel) {
    testing_support::TempDir data;
    auto marks = RunApp(AppArguments(content.server.BaseUrl(), data.Path().string(), parallel),
                        {SYNC_SCENE_LINE, MAIN_SCENE_LINE}, MAIN_SCENE_LINE);
    return marks.at(MAIN_SCENE_LINE) - marks.at(SYNC_SCENE_LINE);
}

double CurlProgram(const Content& content) {
    const auto start = Clock::now();
    const char* args[] = {"/usr/bin/curl", "-K", content.curlConfig.c_str(), nullptr};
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

}  // namespace

int main() {
    Content content;
    Series parallel{"sync, 6 downloads at once (ContentSync->Main)", {}};
    Series serial{"sync, one download at a time", {}};
    Series curl{"curl -K, same 500 files, one process", {}};
    std::vector<double> ratioParallel, ratioSerial;
    const std::vector<std::function<double()>> runs = {[&] { return FullSync(content, 6); },
                                                       [&] { return CurlProgram(content); },
                                                       [&] { return FullSync(content, 1); }};
    for (int round = 0; round < kRounds; ++round) {
        double times[3];
        for (int k = 0; k < 3; ++k) {
            int which = (round + k) % 3;
            times[which] = runs[which]();
        }
        parallel.values.push_back(times[0]);
        curl.values.push_back(times[1]);
        serial.values.push_back(times[2]);
        ratioParallel.push_back(times[0] / times[1]);
        ratioSerial.push_back(times[2] / times[1]);
    }
    Print(parallel, "ms", 1000);
    Print(serial, "ms", 1000);
    Print(curl, "ms", 1000);
    Print({"ratio sync(6) / curl, per round", ratioParallel}, "x ", 1);
    Print({"ratio sync(1) / curl, per round", ratioSerial}, "x ", 1);

    // Content current: the second start answers 304 and skips the images.
    testing_support::TempDir current;
    RunApp(AppArguments(content.server.BaseUrl(), current.Path().string(), 6), {MAIN_SCENE_LINE},
           MAIN_SCENE_LINE);
    Series notModified{"all-304 sync (ContentSync->Main)", {}};
    for (int round = 0; round < kRounds; ++round) {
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
