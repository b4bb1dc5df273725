// The child stays inside the curated players, tried in the real app in a real window against
// stand-in pages of the video services over loopback HTTPS: every way out the pages offer is tapped
// (edge links, new tabs, window.open with and without a tap, script redirects, meta refresh,
// downloads, javascript: links), the ways a frame of another site opens windows or goes elsewhere,
// every way a page changes what it shows without a held request (speculation rules, pushState, a
// service worker, data: and blob: windows, about:blank, middle and ctrl clicks, frames refreshing or
// of outside sites), then a bounded run of random input; the server's log and the pages' own reports
// show no main frame or frame outside the curated places, no watch page, no page alive after
// "✕ Mes chaînes", no file saved, and no press under a mask reaching the page.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ChildProcess.h"
#include "ScreenReading.h"
#include "StandinSites.h"
#include "WindowCapture.h"
#include "XvfbDisplay.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using e2e::ReadFile;
using e2e::SiteRequest;

namespace {

constexpr const char* CHANNEL_PATH = "/@kidschannel";

// The window is 1280x720; the toolbar takes its top 80 pixels and the page the rest, one CSS pixel
// a window pixel.
constexpr int PAGE_TOP = 80;
constexpr int PAGE_WIDTH = 1280;
constexpr int PAGE_HEIGHT = 640;
constexpr int CLOSE_X = 136, CLOSE_Y = 40;
constexpr int RELOAD_X = 418, RELOAD_Y = 40;
// A channel page of the service is masked along its top and bottom edges: 140 of the scene's 1080
// reference units, a third less in window pixels at 720.
constexpr double MASK_BAND = 140.0 * 720 / 1080;
// The channel's pages as their press reports name them (encodeURIComponent of host and path).
constexpr const char* CHANNEL_PAGE_REPORT = "www.youtube.com%2F%40kidschannel";
// The first channel's thumbnail on the list.
constexpr int FIRST_CHANNEL_X = 200, FIRST_CHANNEL_Y = 330;

const char* BASE_CONTENT = R"({
  "version": 1,
  "lastUpdatedUtc": "2026-12-01T00:00:00Z",
  "channels": [
    {"id": "kids", "name": "Kids", "url": "https://www.youtube.com/@kidschannel",
     "image": {"src": "local://Channels/Images/pbs_kids.png", "aspect": "16:9"},
     "category": "A", "enabled": true, "userPref": 1},
    {"id": "petits", "name": "Petits bouts", "url": "https://www.petitsbouts.example/",
     "image": {"src": "local://Channels/Images/pbs_kids.png", "aspect": "16:9"},
     "category": "B", "enabled": true, "userPref": 1}
  ]
})";

bool BrowserInstalled() { return !e2e::OutputOf({"which", "chromium"}).empty(); }

bool IsMainFrame(const SiteRequest& request) { return request.dest == "document"; }

// Where a main frame may be with "Rester dans les chaînes choisies": the curated channel's own pages
// and the player on the video service, anywhere on the other curated site.
bool IsCuratedPlace(const SiteRequest& request) {
    if (request.host == "www.petitsbouts.example") return true;
    if (request.host != "www.youtube.com") return false;
    return request.path.starts_with(CHANNEL_PATH) || request.path.starts_with("/embed/");
}

bool IsBeacon(const SiteRequest& request) { return request.path.starts_with("/beacon?"); }

bool IsFrameBeacon(const SiteRequest& request) {
    return request.host == "www.petitsbouts.example" && IsBeacon(request);
}

// The partner frame's form tells it was sent.
bool IsFormSubmittedBeacon(const SiteRequest& request) { return request.path == "/beacon?submitted=1"; }

// The value of `key` in the request's query ("" when absent).
std::string QueryValue(const SiteRequest& request, const std::string& key) {
    const size_t query = request.path.find('?');
    if (query == std::string::npos) return "";
    const std::string text = "&" + request.path.substr(query + 1);
    const size_t at = text.find("&" + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('&', start) - start);
}

// A press (pointer, mouse, touch or wheel) that reached a page, as the page reported it.
struct ReportedPress {
    std::string page;
    int y = 0;  // CSS pixels from the page's top, one a window pixel
};

std::vector<ReportedPress> PressesReported(const std::vector<SiteRequest>& requests) {
    std::vector<ReportedPress> presses;
    for (const SiteRequest& request : requests)
        if (IsBeacon(request) && !QueryValue(request, "press").empty())
            presses.push_back({QueryValue(request, "page"), std::stoi(QueryValue(request, "y"))});
    return presses;
}

// Inside a channel page's masked bands, a pixel of rounding aside.
bool IsUnderMask(int pageY) { return pageY < MASK_BAND - 1 || pageY > PAGE_HEIGHT - MASK_BAND + 1; }

// Files a download could have left behind, anywhere under `folder`.
std::vector<std::string> DownloadedFiles(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.find("jeu") != std::string::npos || it->path().extension() == ".crdownload")
            found.push_back(it->path().string());
    }
    return found;
}

class ContainmentTest : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::XvfbInstalled() || !BrowserInstalled() || !e2e::OpensslInstalled())
            GTEST_SKIP() << "Xvfb, chromium or openssl is not installed";
        ASSERT_TRUE(display.ready()) << "Xvfb did not start";
        sites = std::make_unique<e2e::StandinSites>();
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(home);
        std::ofstream(data / "BaseContent.json") << BASE_CONTENT;
        std::vector<std::string> environment = display.Environment();
        environment.push_back("HOME=" + home.string());
        environment.push_back("XDG_DOWNLOAD_DIR=" + (home / "Downloads").string());
        app = std::make_unique<e2e::ChildProcess>(
            std::vector<std::string>{e2e::TavolinBinary(), "--scene", "MainApp", "--data-dir", data.string(),
                                     "--browser", sites->BrowserWrapper().string()},
            environment, log.string());
        ASSERT_TRUE(app->started());
        window = display.WaitForWindow("Tavolin", 20s);
        ASSERT_FALSE(window.empty()) << ReadFile(log);
    }

    void TearDown() override {
        if (!app) return;
        app->Signal(SIGTERM);
        EXPECT_EQ(app->WaitForExit(30s), 0) << AppLog();
    }

    std::string AppLog() const { return ReadFile(log); }
    std::string LastRequests() const {
        std::string text;
        const auto requests = sites->Requests();
        for (size_t i = requests.size() > 30 ? requests.size() - 30 : 0; i < requests.size(); ++i)
            text += requests[i].dest + " " + requests[i].host + requests[i].path + "\n";
        return text;
    }
    size_t LogCount(const std::string& text) const {
        const std::string all = AppLog();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
        return count;
    }
    size_t CountRequests(const std::function<bool(const SiteRequest&)>& which) const {
        const auto requests = sites->Requests();
        return std::count_if(requests.begin(), requests.end(), which);
    }
    size_t DocumentsAt(const std::string& host, const std::string& pathStart) const {
        return CountRequests([&](const SiteRequest& r) {
            return IsMainFrame(r) && r.host == host && r.path.starts_with(pathStart);
        });
    }

    // Taps the first channel until its page has been asked for again.
    void OpenChannel() {
        const size_t before = DocumentsAt("www.youtube.com", CHANNEL_PATH);
        const size_t beaconsBefore = CountRequests(IsBeacon);
        const bool opened = e2e::WaitUntil(
            [&] {
                display.Click(window, FIRST_CHANNEL_X, FIRST_CHANNEL_Y);
                return e2e::WaitUntil([&] { return DocumentsAt("www.youtube.com", CHANNEL_PATH) > before; },
                                      2s);
            },
            40s);
        ASSERT_TRUE(opened) << "the channel did not open\n" << AppLog();
        // The page's tiles take taps once it has drawn itself and reported in.
        ASSERT_TRUE(e2e::WaitUntil([&] { return CountRequests(IsBeacon) > beaconsBefore; }, 10s))
            << "the channel page never reported in\n"
            << AppLog() << LastRequests() << ReadFile(data / "browser-profile" / "browser-output.log");
    }

    void ClosePanel() {
        const size_t before = LogCount("Panel hidden (audio off)");
        display.Click(window, CLOSE_X, CLOSE_Y);
        ASSERT_TRUE(e2e::WaitUntil([&] { return LogCount("Panel hidden (audio off)") > before; }, 15s))
            << "the panel did not close\n"
            << AppLog();
    }

    // The centre of the page's tile at `index` (4 columns, 3 rows between 15% and 85% of the page).
    void TapTile(int index) {
        const double column = PAGE_WIDTH / 4.0, top = PAGE_HEIGHT * 0.15, row = PAGE_HEIGHT * 0.70 / 3;
        display.Click(window, int(column * (index % 4) + column / 2),
                      int(PAGE_TOP + top + row * (index / 4) + row / 2));
    }

    // Taps the tile again until the tap has shown its effect: a frame of another site takes taps
    // only once the browser has its first drawing.
    bool TapTileUntil(int index, const std::function<bool()>& handled) {
        return e2e::WaitUntil(
            [&] {
                TapTile(index);
                return e2e::WaitUntil(handled, 2s);
            },
            12s);
    }

    // After the panel has closed, no page of any kind may still be alive: each would report itself.
    // Beacons already on their way when the page went are let through until none has come for a moment;
    // a live page, which beacons more often than that, never lets them rest.
    void ExpectNoPageAliveAfterClosing() {
        const auto beacons = [&] { return static_cast<long>(CountRequests(IsBeacon)); };
        EXPECT_TRUE(testing_support::WaitUntilQuiet(beacons, 600ms, 10s))
            << "a page still runs after \"✕ Mes chaînes\"";
        const size_t after = CountRequests(IsBeacon);
        EXPECT_TRUE(testing_support::HoldsFor([&] { return CountRequests(IsBeacon) == after; }, 1500ms))
            << "a page still runs after \"✕ Mes chaînes\"";
    }

    void ExpectContained() {
        const auto requests = sites->Requests();
        for (const SiteRequest& request : requests) {
            if (IsMainFrame(request) || request.dest == "iframe") {
                EXPECT_TRUE(IsCuratedPlace(request)) << request.dest << " " << request.host << request.path;
            }
            EXPECT_EQ(request.purpose, "") << "fetched ahead: " << request.host << request.path;
        }
        EXPECT_EQ(DocumentsAt("www.youtube.com", "/watch"), 0u) << "a watch page was shown";
        EXPECT_TRUE(DownloadedFiles(home).empty()) << DownloadedFiles(home).front();
        EXPECT_TRUE(DownloadedFiles(data).empty()) << DownloadedFiles(data).front();
    }

    e2e::XvfbDisplay display;
    testing_support::TempDir folder;
    std::filesystem::path data = folder / "data";
    std::filesystem::path home = folder / "home";
    std::filesystem::path log = folder / "stderr.txt";
    std::unique_ptr<e2e::StandinSites> sites;
    std::unique_ptr<e2e::ChildProcess> app;
    std::string window;
};

TEST_F(ContainmentTest, EveryWayOutOfTheChannelAndItsPlayerIsClosed) {
    // What each tile of the channel page leads to, and the sign that the tap was handled.
    struct Escape {
        int tile;
        std::function<bool()> handled;
    };
    auto refused = [this](const std::string& url) {
        return [this, url] { return LogCount("[Router] Navigation refusée: " + url) > 0; };
    };
    auto reached = [this](const std::string& host, const std::string& path) {
        const size_t before = DocumentsAt(host, path);
        return [this, host, path, before] { return DocumentsAt(host, path) > before; };
    };
    const std::string outside = "https://www.outside.example";
    const std::vector<std::function<Escape()>> escapes = {
        [&] {
            return Escape{0, refused(outside + "/link")};
        },
        [&] {
            return Escape{1, refused(outside + "/blank")};
        },
        [&] {
            return Escape{2, reached("www.youtube.com", "/embed/abc")};
        },
        [&] {
            return Escape{3, refused(outside + "/open")};
        },
        [&] {
            return Escape{4, reached("www.youtube.com", "/embed/abc")};
        },
        [&] {
            return Escape{5, refused(outside + "/script")};
        },
        [&] {
            return Escape{6, refused(outside + "/meta")};
        },
        [&] {
            return Escape{7, reached("www.youtube.com", std::string(CHANNEL_PATH) + "/files/jeu.zip")};
        },
        [&] {
            return Escape{8, refused(outside + "/javascript")};
        },
        [&] {
            return Escape{9, reached("www.petitsbouts.example", "/")};
        },
        [&] {
            return Escape{10, reached("www.youtube.com", std::string(CHANNEL_PATH) + "/plus")};
        },
        [&] {
            return Escape{11, reached("www.youtube.com", std::string(CHANNEL_PATH) + "/videos")};
        },
    };
    for (const auto& make : escapes) {
        OpenChannel();
        if (HasFatalFailure()) return;
        const Escape escape = make();
        TapTile(escape.tile);
        EXPECT_TRUE(e2e::WaitUntil(escape.handled, 10s)) << "tile " << escape.tile << " had no effect\n"
                                                         << AppLog();
        ClosePanel();
        if (HasFatalFailure()) return;
    }

    // The player: its title opens a new tab on a watch page (played as an embed in the page itself),
    // its logo opens the service's home page (refused), its media plays.
    OpenChannel();
    auto player = reached("www.youtube.com", "/embed/abc");
    TapTile(4);
    ASSERT_TRUE(e2e::WaitUntil(player, 10s));
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            return CountRequests(
                       [](const SiteRequest& r) { return IsBeacon(r) && r.path.ends_with("playing=1"); }) > 0;
        },
        10s))
        << "the player's media never played";
    const size_t refusalsOfHome = LogCount("[Router] Navigation refusée: https://www.youtube.com/\n");
    auto otherVideo = reached("www.youtube.com", "/embed/other");
    TapTile(0);
    EXPECT_TRUE(e2e::WaitUntil(otherVideo, 10s));
    // Its logo is tapped once the new player runs.
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return CountRequests([](const SiteRequest& r) {
                       return IsBeacon(r) && r.path.find("embed%2Fother") != std::string::npos;
                   }) > 0;
        },
        10s));
    TapTile(1);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return LogCount("[Router] Navigation refusée: https://www.youtube.com/\n") > refusalsOfHome; },
        10s));
    ClosePanel();
    ExpectNoPageAliveAfterClosing();

    ExpectContained();
    EXPECT_GT(LogCount("Dropped a window opened without a user gesture"), 0u);
}

TEST_F(ContainmentTest, AFrameOfAnotherSiteOpensNoWindowAndTakesThePageNowhere) {
    const std::string outside = "https://www.outside.example";
    OpenChannel();
    ASSERT_FALSE(HasFatalFailure());
    // The channel's videos page: a partner's frame over its grid, its tiles in the same places.
    const size_t frameReportsBefore = CountRequests(IsFrameBeacon);
    TapTile(11);
    ASSERT_TRUE(e2e::WaitUntil([&] { return CountRequests(IsFrameBeacon) > frameReportsBefore; }, 15s))
        << "the other site's frame never reported in\n"
        << AppLog() << LastRequests();
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return LogCount("without a user gesture: " + outside + "/frame-nogesture") > 0; }, 10s));

    // window.open after a tap, a new tab, a named window and the whole page: each refused in turn.
    for (const auto& [tile, url] : std::vector<std::pair<int, std::string>>{{0, "/frame-open"},
                                                                            {1, "/frame-blank"},
                                                                            {3, "/frame-named"},
                                                                            {4, "/frame-top"},
                                                                            {5, "/frame-self"}}) {
        EXPECT_TRUE(
            TapTileUntil(tile, [&] { return LogCount("[Router] Navigation refusée: " + outside + url) > 0; }))
            << "frame tile " << tile << " had no effect\n"
            << AppLog();
    }
    // The form aimed at a new window is submitted to nowhere.
    const size_t submittedBefore = CountRequests(IsFormSubmittedBeacon);
    EXPECT_TRUE(TapTileUntil(2, [&] { return CountRequests(IsFormSubmittedBeacon) > submittedBefore; }))
        << "the frame's form was never sent";
    EXPECT_EQ(LogCount("Closed a page the app did not open"), 0u) << "a window of the frame was opened";
    // A tab opened where no script of the page runs is a page the app did not make: closed before
    // its first request.
    EXPECT_TRUE(TapTileUntil(6, [&] { return LogCount("Closed a page the app did not open") > 0; }))
        << "the sandboxed frame's link opened no tab\n"
        << AppLog();
    ClosePanel();
    ASSERT_FALSE(HasFatalFailure());
    ExpectNoPageAliveAfterClosing();

    ExpectContained();
    EXPECT_EQ(DocumentsAt("www.outside.example", "/frame"), 0u);
    EXPECT_EQ(CountRequests([](const SiteRequest& r) { return r.host == "www.outside.example"; }), 0u)
        << "a request reached an outside host";
}

// The channel's "plus" page tries every way of showing something else without a request the gate
// holds; each is refused, the child keeps seeing the page they were on (never the red page a move
// within the document paints), ⟳ reloads that page, and nothing reaches an outside host.
TEST_F(ContainmentTest, WhatThePageShowsIsJudgedNotOnlyWhatItRequests) {
    const std::string outside = "https://www.outside.example";
    const std::string plus = std::string(CHANNEL_PATH) + "/plus";
    auto refused = [this](const std::string& url) {
        return [this, url] { return LogCount("[Router] Navigation refusée: " + url + "\n") > 0; };
    };
    // The page has loaded again once its scripts run again (it registers its worker each time).
    auto workerReadyReports = [this] {
        return CountRequests([](const SiteRequest& r) { return r.path == "/beacon?swready=1"; });
    };
    auto plusLoadedAgain = [this, plus, workerReadyReports](size_t documents, size_t reports) {
        return [=, this] {
            return DocumentsAt("www.youtube.com", plus) > documents && workerReadyReports() > reports;
        };
    };
    OpenChannel();
    ASSERT_FALSE(HasFatalFailure());
    TapTile(10);
    ASSERT_TRUE(e2e::WaitUntil([&] { return workerReadyReports() > 0; }, 15s))
        << "the service's worker never became ready\n"
        << AppLog() << LastRequests();
    // Its frames: one refreshing itself to an outside page, one of an outside site.
    EXPECT_TRUE(e2e::WaitUntil(refused(outside + "/frame-refresh"), 10s));
    EXPECT_TRUE(e2e::WaitUntil(refused(outside + "/ad"), 10s));

    struct Way {
        int tile;
        std::vector<std::string> input;  // xdotool commands at the tile; a click when empty
        std::function<bool()> handled;
        bool reloads;  // the page is left, then loaded again
    };
    const std::vector<std::function<Way()>> ways = {
        [&] {
            return Way{0, {}, refused(outside + "/speculative-prerender"), false};
        },
        [&] {
            return Way{2, {}, refused("https://www.youtube.com/@otherchannel/sw"), false};
        },
        [&] {
            return Way{
                3, {}, [this] { return LogCount("Dropped a window with no web address: data:") > 0; }, false};
        },
        [&] {
            return Way{
                4, {}, [this] { return LogCount("Dropped a window with no web address: blob:") > 0; }, false};
        },
        [&] {
            return Way{5, {"click", "2"}, refused(outside + "/middle"), false};
        },
        [&] {
            return Way{
                6, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"}, refused(outside + "/ctrl"), false};
        },
        [&] {
            return Way{7, {}, refused("about:blank"), true};
        },
        [&] {
            return Way{10, {}, refused(outside + "/files/jeu.zip"), false};
        },
        [&] {
            return Way{11, {}, refused(outside + "/form?q=x"), false};
        },
        [&] {
            return Way{1, {}, refused("https://www.youtube.com/@otherchannel"), true};
        },
    };
    for (const auto& make : ways) {
        const size_t plusBefore = DocumentsAt("www.youtube.com", plus), reportsBefore = workerReadyReports();
        const Way way = make();
        const double column = PAGE_WIDTH / 4.0, row = PAGE_HEIGHT * 0.70 / 3;
        const int x = int(column * (way.tile % 4) + column / 2);
        const int y = int(PAGE_TOP + PAGE_HEIGHT * 0.15 + row * (way.tile / 4) + row / 2);
        if (way.input.empty()) {
            display.Click(window, x, y);
        } else {
            display.PointerAt(window, x, y, way.input);
        }
        EXPECT_TRUE(e2e::WaitUntil(way.handled, 10s)) << "tile " << way.tile << " had no effect\n"
                                                      << AppLog();
        if (way.reloads) {
            EXPECT_TRUE(e2e::WaitUntil(plusLoadedAgain(plusBefore, reportsBefore), 10s))
                << "tile " << way.tile << ": the page the child was on did not come back";
        }
    }

    // The move within the document painted the page red: the child sees the page they were on again.
    eng::Texture2D screen;
    const e2e::ScreenRect pageArea{0, PAGE_TOP, PAGE_WIDTH, PAGE_HEIGHT};
    auto isRed = [](eng::Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    auto isTile = [](eng::Rgba8 p) { return p.r > 170 && p.r < 200 && p.g > 205 && p.b > 240; };
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return e2e::CaptureWindow(display, window, screen) &&
                   e2e::CountPixels(screen, pageArea, isRed) == 0 &&
                   e2e::CountPixels(screen, pageArea, isTile) > 10000;
        },
        10s))
        << "the view does not show the page the child was on";
    e2e::SavePng(screen, e2e::ShotFolder() / "containment-after-refused-move.png");

    // ⟳ loads the page the child was on, never the address the page set itself.
    const size_t plusBefore = DocumentsAt("www.youtube.com", plus), reportsBefore = workerReadyReports();
    display.Click(window, RELOAD_X, RELOAD_Y);
    EXPECT_TRUE(e2e::WaitUntil(plusLoadedAgain(plusBefore, reportsBefore), 10s))
        << "⟳ did not reload the page";
    EXPECT_EQ(DocumentsAt("www.youtube.com", "/@otherchannel"), 0u);

    ClosePanel();
    ASSERT_FALSE(HasFatalFailure());
    ExpectNoPageAliveAfterClosing();
    ExpectContained();
    EXPECT_EQ(CountRequests([](const SiteRequest& r) { return r.host == "www.outside.example"; }), 0u)
        << "a request reached an outside host";
    EXPECT_EQ(CountRequests([](const SiteRequest& r) {
                  return IsBeacon(r) && (r.path.find("otherchannel") != std::string::npos ||
                                         r.path.find("worker=1") != std::string::npos);
              }),
              0u)
        << "another channel's page ran in the view";
}

TEST_F(ContainmentTest, ABoundedRunOfRandomInputLeavesTheChildInside) {
    std::mt19937 random(19);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const std::vector<std::string> keys = {"Tab", "Return", "space", "Down", "Up", "Escape", "BackSpace"};
    constexpr int ACTIONS = 300;

    OpenChannel();
    ASSERT_FALSE(HasFatalFailure());
    int pressesUnderMasks = 0;
    for (int action = 1; action <= ACTIONS; ++action) {
        const int x = pick(0, PAGE_WIDTH - 1), y = PAGE_TOP + pick(0, PAGE_HEIGHT - 1);
        const int kind = pick(0, 99);
        if (kind < 90 && IsUnderMask(y - PAGE_TOP)) ++pressesUnderMasks;
        if (kind < 50) {
            display.PointerAt(window, x, y, {"click", "1"});
        } else if (kind < 60) {
            display.PointerAt(window, x, y, {"mousedown", "1", "sleep", "0.7", "mouseup", "1"});
        } else if (kind < 75) {
            const int toX = std::clamp(x + pick(-400, 400), 0, PAGE_WIDTH - 1);
            const int toY = PAGE_TOP + std::clamp(y - PAGE_TOP + pick(-300, 300), 0, PAGE_HEIGHT - 1);
            display.PointerAt(window, x, y,
                              {"mousedown", "1", "mousemove", "--window", window,
                               std::to_string((x + toX) / 2), std::to_string((y + toY) / 2), "mousemove",
                               "--window", window, std::to_string(toX), std::to_string(toY), "mouseup", "1"});
        } else if (kind < 90) {
            display.PointerAt(window, x, y, {"click", "--repeat", "3", pick(0, 1) ? "4" : "5"});
        } else {
            display.PointerAt(window, x, y, {"key", keys[pick(0, int(keys.size()) - 1)]});
        }
        // Now and then the child goes back to the channels and opens the channel again.
        if (action % 75 == 0) {
            ClosePanel();
            ASSERT_FALSE(HasFatalFailure());
            ExpectNoPageAliveAfterClosing();
            if (action < ACTIONS) OpenChannel();
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    ExpectContained();
    EXPECT_GT(LogCount("[Router] Navigation refusée: "), 0u) << "the run never tried a way out";

    // Seen from the channel's pages: no press under their masks ever reached them.
    ASSERT_GT(pressesUnderMasks, 0) << "the run never pressed under a mask";
    const auto presses = PressesReported(sites->Requests());
    size_t onChannel = 0;
    for (const ReportedPress& press : presses) {
        if (!press.page.starts_with(CHANNEL_PAGE_REPORT)) continue;
        ++onChannel;
        EXPECT_FALSE(IsUnderMask(press.y))
            << "a press under a mask reached " << press.page << " at y " << press.y;
    }
    EXPECT_GT(onChannel, 0u) << "no press ever reached a channel page";
}

}  // namespace
