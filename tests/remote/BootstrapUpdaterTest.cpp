// BootstrapUpdater against real nginx and FTP servers: first sync, 304, forced full download, image
// digests, failures that still reach the main scene, atomic manifest writes, the FTP path, and the
// progress slider and status label that follow the sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RemoteFixture.h"
#include "catalogue/ChannelsDbFiles.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebRequestPump.h"
#include "remote/BootstrapUpdater.h"
#include "remote/RemoteContentConfig.h"
#include "support/servers/FtpServer.h"
#include "support/servers/HostileServer.h"
#include "support/servers/NginxServer.h"
#include "support/servers/ServerProcess.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Relative image paths in a manifest are resolved against this file's folder: "images/a/b.png" is
// fetched from TavolinContent/images/a/b.png.
constexpr const char* kManifestPath = "TavolinContent/BaseContent.json";
// In whole seconds, so the value survives the trip through an FTP MDTM reply and can be compared
// for equality.
const sys_seconds kServerTime = sys_days(2024y / March / 5) + 10h + 20min + 30s;

// A picture the sync keeps: a real 1x1 PNG, with `tag` after its end so that each one differs.
std::string Picture(const std::string& tag) {
    eng::Texture2D pixel(1, 1);
    std::vector<uint8_t> png;
    plat::ImageCodec::EncodePng(pixel, png);
    return std::string(png.begin(), png.end()) + tag;
}

// The CRC-32 that PNG chunks use, worked out bit by bit: the register starts with all bits set and
// is inverted at the end.
uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores numbers with the highest byte first: 30000 is 0x7530 and becomes 00 00 75 30. The
// four bytes must already exist, since they are overwritten and not appended.
void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A real 1x1 PNG whose header announces width x height (its IHDR chunk rewritten, checksum included).
std::string PictureOfSize(uint32_t width, uint32_t height) {
    std::string png = Picture("");
    // The signature takes 8 bytes and the chunk length 4, so the type starts at 12 and the data at
    // 16. IHDR holds 13 bytes of data, which puts its checksum at 29.
    constexpr size_t kIhdrType = 12, kIhdrData = 16, kIhdrCrc = 29;
    PutBigEndian(png, kIhdrData, width);
    PutBigEndian(png, kIhdrData + 4, height);
    // The checksum covers type and data, bytes 12 to 28, so it must be computed after both sizes
    // are written. With a stale one the picture could be refused as damaged and never reach the
    // size limits.
    PutBigEndian(png, kIhdrCrc, Crc32(std::string_view(png).substr(kIhdrType, kIhdrCrc - kIhdrType)));
    return png;
}

// The marker keeps a missing file apart from an empty one, and a failed comparison prints it.
std::string ReadFile(const fs::path& path) {
    auto bytes = plat::ReadAllBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// A manifest whose channels carry these images (src, sha256); "null" entries and one without an image
// show that such entries are skipped.
std::string ManifestJson(int version, const std::vector<std::pair<std::string, std::string>>& images) {
    // Sources and digests go in unescaped, so they must not contain quotes or backslashes. The
    // null entry and the one without an image are always there and must not count in totals such
    // as "1/2".
    std::string json = "{\n  \"schema\": 2, \"version\": " + std::to_string(version) +
                       ",\n  \"channels\": [null, {\"id\": \"noimg\"}";
    // The channels are all disabled, yet their pictures are expected on the device. An empty
    // digest leaves the sync nothing to compare with, so such a picture is fetched whenever the
    // image phase runs.
    for (const auto& [src, sha] : images)
        json += ",\n    {\"id\": \"" + src + "\", \"enabled\": false, \"image\": {\"src\": \"" + src +
                "\", \"sha256\": \"" + sha + "\"}}";
    return json + "\n  ]\n}\n";
}

struct SyncRun {
    std::vector<std::string> statuses;
    bool mainLoaded = false;
    // Needs the whole line. Use SawStart for lines whose end varies, such as an error text or a
    // count that depends on which download finishes first.
    bool Saw(const std::string& status) const {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    bool SawStart(const std::string& prefix) const {
        return std::any_of(statuses.begin(), statuses.end(),
                           [&](const auto& s) { return s.starts_with(prefix); });
    }
};

// Runs passes of the start-up scene with a BootstrapUpdater and reports what they showed.
class SyncFixture : public RemoteFixture {
protected:
    SyncFixture() { RegisterEmptyScene("MainApp"); }

    // One pass of the start-up scene; returns every status line shown and whether the main scene came.
    SyncRun RunSync(const std::string& manifestUrl, int timeoutSeconds = 20, bool addQueryVersion = true) {
        SyncRun run;
        auto config = std::make_shared<RemoteContentConfig>();
        config->manifestUrl = manifestUrl;
        config->addQueryVersion = addQueryVersion;
        engine.LoadScene("Boot", [&](eng::Scene&) {
            auto* updater = eng::SceneObject::Create("Updater")->AddComponent<BootstrapUpdater>();
            updater->config = config;
            updater->requestTimeoutSeconds = timeoutSeconds;
            // Added before the first frame, so the very first status is recorded too.
            updater->OnStatusChanged.AddListener([&run](const std::string& s) { run.statuses.push_back(s); });
            // Runs after the defaults are set, so a test can override any of them.
            if (setUpUpdater) setUpUpdater(*updater);
        });
        // A run that never reaches the main scene ends at the limit and returns mainLoaded as
        // false; the caller has to check it.
        run.mainLoaded = engine.RunUntilReal([] { return ActiveSceneName() == "MainApp"; }, 30);
        return run;
    }

    // Takes a bare file name, because pictures are stored flat whatever folder they were published
    // in.
    static fs::path Image(const std::string& name) { return BootstrapUpdater::LocalImages() / name; }
    // These are the side files of the manifest's replacement; one that remains means the swap was
    // not completed or not tidied up.
    static bool NoTransientFiles() {
        const auto manifest = BootstrapUpdater::LocalManifestPath();
        return !fs::exists(manifest.string() + ".tmp") && !fs::exists(manifest.string() + ".bak");
    }

    // Adjusts each pass's updater before its first frame.
    std::function<void(BootstrapUpdater&)> setUpUpdater;
};

class BootstrapUpdaterTest : public SyncFixture {
protected:
    static void SetUpTestSuite() { http = new testing_support::NginxServer(); }
    static void TearDownTestSuite() {
        delete http;
        http = nullptr;
    }

    // The server is shared by the suite, so what earlier tests published is removed first. The
    // error is ignored because the folder need not exist yet. The server's request log is not
    // reset, so tests that count requests have to start from its current length.
    void SetUp() override {
        std::error_code ignored;
        fs::remove_all(http->Root() / "TavolinContent", ignored);
    }

    // Hands the text back so that a test can compare the stored manifest with it byte for byte.
    std::string PublishManifest(const std::string& json) {
        http->WriteFile(kManifestPath, json);
        return json;
    }

    static testing_support::NginxServer* http;
};
testing_support::NginxServer* BootstrapUpdaterTest::http = nullptr;

TEST_F(BootstrapUpdaterTest, FirstSyncStoresManifestBytesImagesAndKeys) {
    http->WriteFile("TavolinContent/images/a/b.png", Picture("png-b"));
    http->WriteFile("p/pic.jpg", Picture("jpeg-pic"));
    // The digest is given in capitals and must still match. The second source is a full address
    // with a query and a fragment, both of which must be gone from the stored name "pic.jpg".
    const std::string json = PublishManifest(
        ManifestJson(7, {{"images/a/b.png", eng::text::ToUpperInvariant(plat::Sha256Hex(Picture("png-b")))},
                         {http->Url("p/pic.jpg?size=big#top"), ""}}));

    SyncRun run = RunSync(http->Url(kManifestPath));

    EXPECT_TRUE(run.mainLoaded);
    EXPECT_TRUE(run.Saw("Vérification en ligne (HTTP)…"));
    // Both images are in flight at once, so either may finish first.
    EXPECT_TRUE(run.Saw("DL b.png  1/2") || run.Saw("DL b.png  2/2"));
    EXPECT_TRUE(run.Saw("DL pic.jpg  1/2") || run.Saw("DL pic.jpg  2/2"));
    EXPECT_EQ(run.statuses.back(), "Chargement de l’application…");
    EXPECT_EQ(ReadFile(BootstrapUpdater::LocalManifestPath()), json);
    EXPECT_EQ(ReadFile(Image("b.png")), Picture("png-b"));
    EXPECT_EQ(ReadFile(Image("pic.jpg")), Picture("jpeg-pic"));
    EXPECT_TRUE(NoTransientFiles());
    EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_LOCAL_VERSION), 7);
    // The digest is taken over the bytes as received, so any reformatting of the stored manifest
    // would break this match.
    EXPECT_EQ(prefs().GetString(BootstrapUpdater::PP_LOCAL_MAN_SHA), plat::Sha256Hex(json));
    // The ETag keeps its quotes, which are part of the value the server compares when it is sent
    // back.
    const std::string etag = prefs().GetString(BootstrapUpdater::PP_ETAG);
    EXPECT_TRUE(etag.size() > 2 && etag.front() == '"') << etag;
    EXPECT_TRUE(prefs().GetString(BootstrapUpdater::PP_LASTMOD).ends_with(" GMT"));
}

TEST_F(BootstrapUpdaterTest, StoredValidatorsGiveNotModifiedAndTheEtagWins) {
    http->WriteFile("TavolinContent/logo.png", Picture("logo"));
    PublishManifest(ManifestJson(3, {{"logo.png", ""}}));
    // This first pass fills in the real validators that the cases below combine with stale ones.
    ASSERT_TRUE(RunSync(http->Url(kManifestPath)).Saw("DL logo.png  1/1"));
    const std::string etag = prefs().GetString(BootstrapUpdater::PP_ETAG);
    const std::string lastModified = prefs().GetString(BootstrapUpdater::PP_LASTMOD);

    struct Case {
        std::string name, etag, lastModified;
        bool notModified;
    };
    // In HTTP an ETag condition overrides the date condition. So the stale tag forces a full
    // download although the date matches, and the matching tag gives 304 in spite of a date from
    // 2001.
    const std::vector<Case> cases = {
        {"both stored", etag, lastModified, true},
        {"Last-Modified only", "", lastModified, true},
        {"stale ETag beats a matching Last-Modified", "\"stale\"", lastModified, false},
        {"matching ETag beats a stale Last-Modified", etag, "Mon, 01 Jan 2001 00:00:00 GMT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are set in each round, because a full download in the round before stores
        // fresh values.
        prefs().SetString(BootstrapUpdater::PP_ETAG, c.etag);
        prefs().SetString(BootstrapUpdater::PP_LASTMOD, c.lastModified);
        // The altered file shows whether the image phase ran: its manifest entry has no digest, so
        // that phase would fetch the picture again and overwrite this text.
        plat::WriteAllBytes(Image("logo.png"), "changed on the device");

        SyncRun run = RunSync(http->Url(kManifestPath));

        EXPECT_TRUE(run.mainLoaded);
        EXPECT_EQ(run.Saw("Aucun changement (304)."), c.notModified);
        // After a 304 the image phase does not run, so the device's file stays as it is.
        EXPECT_EQ(ReadFile(Image("logo.png")), c.notModified ? "changed on the device" : Picture("logo"));
    }
}

TEST_F(BootstrapUpdaterTest, ForceFullDownloadIgnoresValidatorsThenIsClearedButSurvivesFailures) {
    PublishManifest(ManifestJson(1, {}));
    ASSERT_TRUE(RunSync(http->Url(kManifestPath)).mainLoaded);
    prefs().SetInt(BootstrapUpdater::PP_FORCE_FULL_DL, 1);

    // A failed sync must not use up the request for a full download, so the flag has to stay at 1.
    SyncRun failed = RunSync(http->StatusUrl(503));
    EXPECT_TRUE(failed.SawStart("HTTP échec: "));
    EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_FORCE_FULL_DL), 1);

    // The validators from the first pass are still stored and would give a 304; only the flag
    // prevents it. The run after this one gets its 304 again, which shows that the flag was
    // cleared and new validators were kept.
    SyncRun forced = RunSync(http->Url(kManifestPath));
    EXPECT_FALSE(forced.Saw("Aucun changement (304)."));
    EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_FORCE_FULL_DL), 0);

    EXPECT_TRUE(RunSync(http->Url(kManifestPath)).Saw("Aucun changement (304)."));
}

TEST_F(BootstrapUpdaterTest, ImagePhaseChecksDigestsAndKeepsTheFolderFlat) {
    http->WriteFile("TavolinContent/Channels/Images/sub/good.png", Picture("good"));
    http->WriteFile("TavolinContent/bad.png", "tampered");
    // Differs from the copy on the device. The local copy matches the manifest's digest, so
    // finding the server's version afterwards would mean a needless download.
    http->WriteFile("TavolinContent/kept.png", Picture("from server"));
    plat::CreateFolders(BootstrapUpdater::LocalImages());
    plat::WriteAllBytes(Image("kept.png"), "already here");
    plat::WriteAllBytes(Image("bad.png"), "previous");
    // Each entry ends differently: kept as it is, wrong digest, refused name, downloaded. "x/.."
    // is refused because its last part would point out of the image folder. The source with a
    // leading slash is still looked up below the manifest's folder.
    PublishManifest(ManifestJson(2, {{"kept.png", plat::Sha256Hex("already here")},
                                     {"bad.png", plat::Sha256Hex("expected")},
                                     {"x/..", ""},
                                     {"/Channels/Images/sub/good.png", plat::Sha256Hex(Picture("good"))}}));

    SyncRun run = RunSync(http->Url(kManifestPath));

    EXPECT_TRUE(run.mainLoaded);
    EXPECT_TRUE(run.Saw("OK kept.png  1/4"));
    // The two downloads finish in either order.
    EXPECT_TRUE(run.Saw("ERR img: Hash mismatch  1/4") || run.Saw("ERR img: Hash mismatch  2/4"));
    // The count rises only for pictures that are in place. The kept one made it 1, the refusal
    // adds nothing, and the good download makes it 2 whether the bad one ends before or after it.
    EXPECT_TRUE(run.Saw("ERR img: nom de fichier refusé: ..  1/4"));
    EXPECT_TRUE(run.Saw("DL good.png  2/4"));
    EXPECT_EQ(ReadFile(Image("kept.png")), "already here");
    // A download with the wrong digest is dropped before it can replace the file already there.
    EXPECT_EQ(ReadFile(Image("bad.png")), "previous");
    EXPECT_EQ(ReadFile(Image("good.png")), Picture("good"));
    // Only the file name is used on the device; the published subfolders must not be recreated.
    EXPECT_FALSE(fs::exists(BootstrapUpdater::LocalRoot() / "Channels" / "Images" / "sub"));
}

TEST_F(BootstrapUpdaterTest, ParallelPhaseFetchesAndWritesEveryImageOnceWithoutLeftovers) {
    constexpr int kImages = 40;
    std::vector<std::pair<std::string, std::string>> images;
    for (int i = 0; i < kImages; ++i) {
        const std::string name = "many/" + std::to_string(i) + ".png", body = Picture("png " + std::to_string(i));
        http->WriteFile("TavolinContent/" + name, body);
        images.emplace_back(name, plat::Sha256Hex(body));
    }
    PublishManifest(ManifestJson(3, images));
    // The request log spans the whole suite, so only entries from here on belong to this run.
    const size_t requestsBefore = http->RequestedUris().size();

    SyncRun run = RunSync(http->Url(kManifestPath));

    EXPECT_TRUE(run.mainLoaded);
    // The last status announces the main scene, so the one before it is the final line of the
    // image phase.
    const std::string last = run.statuses[run.statuses.size() - 2];
    EXPECT_TRUE(last.starts_with("DL ") && last.ends_with("  40/40")) << last;
    auto uris = http->RequestedUris();
    std::vector<std::string> imageRequests;
    for (size_t i = requestsBefore; i < uris.size(); ++i)
        if (uris[i].find("/many/") != std::string::npos) imageRequests.push_back(uris[i]);
    // Sorting puts equal addresses side by side, which adjacent_find needs to detect a picture
    // requested twice.
    std::sort(imageRequests.begin(), imageRequests.end());
    EXPECT_EQ(std::adjacent_find(imageRequests.begin(), imageRequests.end()), imageRequests.end())
        << "an image was fetched twice";
    EXPECT_EQ(imageRequests.size(), static_cast<size_t>(kImages));
    for (int i = 0; i < kImages; ++i)
        EXPECT_EQ(ReadFile(Image(std::to_string(i) + ".png")), Picture("png " + std::to_string(i)));
    // A partly written file under a temporary name would show up here by its different extension.
    for (const auto& entry : fs::directory_iterator(BootstrapUpdater::LocalImages()))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(BootstrapUpdaterTest, LeavingTheSceneMidPhaseLeavesEveryPictureWholeOrAbsent) {
    constexpr int kImages = 60;
    std::vector<std::pair<std::string, std::string>> images;
    for (int i = 0; i < kImages; ++i) {
        // Each body is filled with a letter that follows from its number, 'a' for 0 and 'b' for
        // 27, so the expected content can later be rebuilt from the file name alone.
        const std::string name = std::to_string(i) + ".png", body = Picture(std::string(20000, 'a' + i % 26));
        http->WriteFile("TavolinContent/" + name, body);
        // Every third picture never comes, so the phase is still under way whenever the scene goes.
        images.emplace_back(i % 3 ? name : http->SilentUrl() + name, plat::Sha256Hex(body));
    }
    PublishManifest(ManifestJson(3, images));
    // The scene is set up by hand because RunSync would wait for the main scene, and this test has
    // to leave while pictures are still on their way.
    auto config = std::make_shared<RemoteContentConfig>();
    config->manifestUrl = http->Url(kManifestPath);
    bool firstWritten = false;
    engine.LoadScene("Boot", [&](eng::Scene&) {
        auto* updater = eng::SceneObject::Create("Updater")->AddComponent<BootstrapUpdater>();
        updater->config = config;
        // A "DL " line appears once a picture has been stored, so the scene is left with some
        // pictures written and others still pending.
        updater->OnStatusChanged.AddListener(
            [&](const std::string& s) { firstWritten = firstWritten || s.starts_with("DL "); });
    });
    ASSERT_TRUE(engine.RunUntilReal([&] { return firstWritten; }, 20));

    engine.LoadScene("Elsewhere", [](eng::Scene&) {});
    // Lets the scene change take effect and the abandoned work wind down before the folder is
    // examined.
    engine.RunFrames(3);

    int written = 0;
    for (const auto& entry : fs::directory_iterator(BootstrapUpdater::LocalImages())) {
        ASSERT_EQ(entry.path().extension(), ".png") << entry.path();
        const int index = std::stoi(entry.path().stem().string());
        EXPECT_EQ(ReadFile(entry.path()), Picture(std::string(20000, 'a' + index % 26))) << entry.path();
        ++written;
    }
    // The numbers 0, 3, 6 and so on, 20 of the 60, point at the silent address, so at most 40 can
    // have arrived. There is no lower limit, since how many finish depends on timing.
    EXPECT_LE(written, kImages - kImages / 3);
}

TEST_F(BootstrapUpdaterTest, FailuresEndTheSyncWithTheirStatusAndTheMainSceneStillLoads) {
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(testing_support::PickFreeLoopbackPort()) + "/x.json";
    // Valid JSON, but a list where an object is expected.
    http->WriteFile("TavolinContent/list.json", "[1, 2]");
    http->WriteFile("TavolinContent/broken.json", "{\"version\": ");
    http->WriteFile("TavolinContent/fraction.json", R"({"version": 2.5})");
    http->WriteFile("TavolinContent/far.json",
                    R"({"channels": [{"image": {"src": "a.png", "bytes": 2e108}}]})");
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold. It must be refused and
    // not wrapped round to 0.
    http->WriteFile("TavolinContent/wide.json", R"({"schema": 4294967296})");
    // The text around the filler is 9 characters before and 2 after, so the file has MAX_BYTES -
    // 10 + 11 bytes. That is 16777217, one over the limit.
    http->WriteFile("TavolinContent/huge.json",
                    "{\"pad\": \"" + std::string(RemoteManifest::MAX_BYTES - 10, 'x') + "\"}");
    struct Case {
        std::string url, statusStart;
    };
    const std::vector<Case> cases = {
        {closed, "HTTP échec: "},
        {http->StatusUrl(404), "HTTP échec: "},
        {"gopher://example.org/BaseContent.json", "URL non supportée. Utilise http(s) ou ftp."},
        {http->Url("TavolinContent/list.json"), "Manifest JSON invalide: Manifest parse null"},
        {http->Url("TavolinContent/broken.json"), "Manifest JSON invalide: "},
        {http->Url("TavolinContent/fraction.json"),
         "Manifest JSON invalide: manifest field \"version\" is not a whole number in range: 2.5"},
        {http->Url("TavolinContent/far.json"),
         "Manifest JSON invalide: manifest field \"bytes\" is not a whole number in range: 2e+108"},
        {http->Url("TavolinContent/wide.json"),
         "Manifest JSON invalide: manifest field \"schema\" is not a whole number in range: 4294967296"},
        {http->Url("TavolinContent/huge.json"),
         "Manifest trop gros, ignoré (16777217 octets, au plus 16777216)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        SyncRun run = RunSync(c.url);
        EXPECT_TRUE(run.mainLoaded);
        EXPECT_TRUE(run.SawStart(c.statusStart));
        EXPECT_EQ(run.statuses.back(), "Chargement de l’application…");
        // No case in this list may install anything, so the manifest stays absent from the first
        // round to the last.
        EXPECT_FALSE(fs::exists(BootstrapUpdater::LocalManifestPath()));
    }
    SyncRun down = RunSync(closed);
    ASSERT_GE(down.statuses.size(), 3u);
    const std::string& failure = down.statuses[down.statuses.size() - 2];
    // The opening takes 13 bytes, as é counts for two, and the full stop one more. A length over
    // 16 therefore asks for at least three bytes of actual reason.
    EXPECT_TRUE(failure.starts_with("HTTP échec: ") && failure.ends_with(".") && failure.size() > 16)
        << failure;
}

TEST_F(BootstrapUpdaterTest, FailedDownloadLeavesThePreviousManifestWholeAndTheKeysUntouched) {
    const std::string json = PublishManifest(ManifestJson(4, {}));
    ASSERT_TRUE(RunSync(http->Url(kManifestPath)).mainLoaded);
    const std::string etag = prefs().GetString(BootstrapUpdater::PP_ETAG);
    // Announces version 9 and then breaks off, so a sync that took over values before the whole
    // text was parsed would leave a 9 in the preferences.
    http->WriteFile("TavolinContent/broken.json", "{\"version\": 9, \"channels\": [");

    for (const std::string& url : {http->SilentUrl(), http->Url("TavolinContent/broken.json")}) {
        SCOPED_TRACE(url);
        // The one-second timeout keeps the silent address from holding up the test; the broken
        // file is answered at once and does not need it.
        SyncRun run = RunSync(url, 1);
        EXPECT_TRUE(run.mainLoaded);
        EXPECT_EQ(ReadFile(BootstrapUpdater::LocalManifestPath()), json);
        EXPECT_TRUE(NoTransientFiles());
        EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_LOCAL_VERSION), 4);
        EXPECT_EQ(prefs().GetString(BootstrapUpdater::PP_ETAG), etag);
    }
}

// `inner` inside `depth` arrays.
std::string Nested(size_t depth, const std::string& inner) {
    // Nested(2, "1") gives [[1]].
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// A manifest the sync cannot keep whole, or that the catalogue would refuse, leaves the installed one.
TEST_F(BootstrapUpdaterTest, HostileManifestsLeaveThePreviousContentAndTheMainSceneLoads) {
    using Answer = testing_support::HostileServer::Answer;
    testing_support::HostileServer hostile;
    // Applied by RunSync to each updater, so every pass below also asks the catalogue's reader
    // before a manifest is installed.
    setUpUpdater = [](BootstrapUpdater& updater) {
        updater.manifestCheck = [](const plat::Bytes& bytes, std::string& error) {
            return ChannelsDbFiles::Accepts(bytes, error);
        };
    };
    const std::string json = PublishManifest(ManifestJson(4, {}));
    ASSERT_TRUE(RunSync(http->Url(kManifestPath)).mainLoaded);
    http->WriteFile("TavolinContent/nested.json",
                    R"({"version": 9, "channels": [{"id": "a", "meta": )" + Nested(1100, "1") + "}]}");
    // Readable as a manifest, but refused by the catalogue, so this case gets past the parser and
    // reaches manifestCheck.
    http->WriteFile("TavolinContent/catalogue.json", R"({"version": 9, "channels": [{"userPref": "x"}]})");
    struct Case {
        std::string url, statusStart;
    };
    // The first body is small on the wire and grows when unpacked, the second never ends. Both
    // must be cut off by size, and the byte count in the message can vary, so only its start is
    // compared.
    const std::vector<Case> cases = {
        {hostile.Url(Answer::GzipBomb, kManifestPath), "Manifest trop gros, ignoré ("},
        {hostile.Url(Answer::EndlessBody, kManifestPath), "Manifest trop gros, ignoré ("},
        {http->Url("TavolinContent/nested.json"), "Manifest JSON invalide: manifest nested deeper than 1024"},
        {http->Url("TavolinContent/catalogue.json"), "Manifest refusé, contenu précédent gardé."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        SyncRun run = RunSync(c.url);
        EXPECT_TRUE(run.mainLoaded);
        EXPECT_TRUE(run.SawStart(c.statusStart));
        EXPECT_EQ(ReadFile(BootstrapUpdater::LocalManifestPath()), json);
        // Two of the refused files say version 9, so a 4 here shows that nothing of them was taken
        // over.
        EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_LOCAL_VERSION), 4);
        EXPECT_TRUE(NoTransientFiles());
    }
}

// The manifest's reader and the catalogue's take and refuse the same nesting.
TEST(OneJsonRule, TheManifestAndTheCatalogueAgreeOnHowDeepADocumentMayBe) {
    // The four depths lie on both sides of the limit of 1024. With empty arrays 1021 is the last
    // accepted, 3 + 1021 = 1024; a value inside counts as one more level, so there it is 1020.
    for (size_t depth : {1019u, 1020u, 1021u, 1022u}) {
        for (const std::string& inner : {std::string(), std::string("1")}) {
            // Under a key neither reader looks at, so only the nesting decides.
            const std::string text = R"({"channels": [{"extra": )" + Nested(depth, inner) + "}]}";
            SCOPED_TRACE(std::to_string(depth) + (inner.empty() ? " empty" : " with a value"));
            std::string manifestError, catalogueError;
            const bool manifest = RemoteManifest::Parse(text, manifestError).has_value();
            const plat::Bytes bytes(text.begin(), text.end());
            // Compares the two answers with each other first, so the readers may not drift apart
            // even if the limit itself is changed.
            EXPECT_EQ(manifest, ChannelsDbFiles::Accepts(bytes, catalogueError)) << manifestError << catalogueError;
            // Around the arrays: the document, its channel list and the channel; inside, maybe a value.
            EXPECT_EQ(manifest, 3 + depth + (inner.empty() ? 0 : 1) <= plat::MAX_JSON_DEPTH);
        }
    }
}

// Each picture's header is read before it is kept: a bomb or a page is refused and the old file stays.
TEST_F(BootstrapUpdaterTest, PicturesOutsideTheImageLimitsAreNotStored) {
    using Answer = testing_support::HostileServer::Answer;
    testing_support::HostileServer hostile;
    // Both pictures are tiny files whose headers merely claim the size. The second claims only
    // 40000 pixels in all, so it is refused for the length of a side and not for its area.
    http->WriteFile("TavolinContent/absurd.png", PictureOfSize(30000, 30000));
    http->WriteFile("TavolinContent/wide.png", PictureOfSize(40000, 1));
    http->WriteFile("TavolinContent/page.png", "<html>maintenance</html>");
    http->WriteFile("TavolinContent/fine.png", Picture("fine"));
    plat::CreateFolders(BootstrapUpdater::LocalImages());
    plat::WriteAllBytes(Image("absurd.png"), Picture("previous"));
    // The digests are empty, so no mismatch can hide the check under test: the header and the size
    // alone decide.
    PublishManifest(ManifestJson(2, {{"absurd.png", ""},
                                     {"wide.png", ""},
                                     {"page.png", ""},
                                     {hostile.Url(Answer::EndlessBody, "endless.png"), ""},
                                     {hostile.Url(Answer::GzipBomb, "bomb.png"), ""},
                                     {"fine.png", ""}}));
    engine.log().Clear();

    SyncRun run = RunSync(http->Url(kManifestPath));

    EXPECT_TRUE(run.mainLoaded);
    for (const std::string& line : {
             std::string("Image refusée: absurd.png (image too large (30000 x 30000 pixels))"),
             std::string("Image refusée: wide.png (image too large (40000 x 1 pixels))"),
             std::string("Image refusée: page.png (not a PNG or JPEG image)"),
             std::string("Image refusée: endless.png (image too big ("),
             std::string("Image refusée: bomb.png (image too big ("),
         }) {
        EXPECT_TRUE(engine.log().ContainsSubstring("[BootstrapUpdater] " + line)) << line;
    }
    EXPECT_TRUE(run.SawStart("Image refusée: page.png  ")) << "the status line names the file alone";
    EXPECT_EQ(ReadFile(Image("absurd.png")), Picture("previous"));
    for (const char* name : {"wide.png", "page.png", "endless.png", "bomb.png"}) EXPECT_FALSE(fs::exists(Image(name))) << name;
    EXPECT_EQ(ReadFile(Image("fine.png")), Picture("fine"));
    // The manifest itself was accepted, so its validators alone would give a 304 next time and the
    // image phase would be skipped. The flag makes the next sync a full one.
    EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_FORCE_FULL_DL), 1) << "the refused pictures are tried again";
}

TEST_F(BootstrapUpdaterTest, SilentServerEndsTheSyncAtTheDeadlineWithTheSliderMoving) {
    // The deadline follows the engine's manual clock; a zero slice keeps the frames from also waiting
    // on the silent socket in real time.
    plat::WebRequestPump::Instance().SetFrameSlice(0ms);
    // Well below the 20-second request timeout that RunSync sets, so it is the budget and not the
    // timeout that ends the wait.
    constexpr double kBudget = 4;
    std::vector<float> slider;
    setUpUpdater = [&](BootstrapUpdater& updater) {
        updater.networkBudget = std::make_shared<plat::NetworkBudget>(kBudget);
        // Records the slider at each status, so the entry before the last belongs to the failure
        // line.
        updater.OnStatusChanged.AddListener(
            [&](const std::string&) { slider.push_back(updater.ProgressValue()); });
    };
    const double start = eng::Time::RealtimeSinceStartup();

    SyncRun run = RunSync(http->SilentUrl());

    // The pump is shared by the whole process, so its normal slice is restored before any check
    // can end the test early.
    plat::WebRequestPump::Instance().SetFrameSlice(plat::WebRequestPump::DEFAULT_FRAME_SLICE);
    EXPECT_TRUE(run.mainLoaded);
    EXPECT_TRUE(run.Saw(std::string("HTTP échec: ") + plat::WebRequestPump::TIME_BUDGET_USED_UP + "."));
    const double spent = eng::Time::RealtimeSinceStartup() - start;
    EXPECT_GE(spent, kBudget);
    // The half second allows for the frames that run between the end of the budget and the main
    // scene.
    EXPECT_LE(spent, kBudget + 0.5);
    ASSERT_GE(slider.size(), 3u);
    EXPECT_GT(slider[slider.size() - 2], 0.2f) << "the slider moved while the check waited";
}

TEST_F(BootstrapUpdaterTest, ProgressSliderAndStatusLabelFollowTheSyncAndTheSceneLoad) {
    http->WriteFile("TavolinContent/a.png", Picture("png-a"));
    // "absent.png" is never published, so exactly one of the two pictures fails and the progress
    // has to stop at one half.
    PublishManifest(ManifestJson(1, {{"a.png", ""}, {"absent.png", ""}}));
    // The widgets are kept across the scene change so that the slider can be read after the load.
    eng::Ref<eng::Slider> slider;
    eng::Ref<eng::RichText> label;
    std::vector<std::pair<std::string, float>> shown;  // the label's text and the slider at each status
    setUpUpdater = [&](BootstrapUpdater& updater) {
        auto* widgets = eng::SceneObject::CreateWith<eng::RectTransform>("Widgets");
        // Keeping the parent is enough, as the slider and the label are its children.
        eng::SceneManager::KeepAcrossScenes(widgets);
        slider = eng::SceneObject::CreateWith<eng::RectTransform>("Progress", widgets->GetTransform())
                     ->AddComponent<eng::Slider>();
        // A start value other than zero, so the 0.0 expected at the first status shows that the
        // updater resets the slider.
        slider->SetValue(0.8f);
        label = eng::SceneObject::CreateWith<eng::RectTransform>("Status", widgets->GetTransform())
                    ->AddComponent<eng::RichText>();
        updater.progressBar = slider;
        updater.infoText = label;
        // Reads the widgets inside the event, so it also requires that the label and the slider
        // are updated before the listeners are called.
        updater.OnStatusChanged.AddListener(
            [&](const std::string&) { shown.emplace_back(label->GetText(), slider->GetValue()); });
    };

    ASSERT_TRUE(RunSync(http->Url(kManifestPath)).mainLoaded);

    // Start, online check, one line for each of the two pictures, and the scene load.
    ASSERT_EQ(shown.size(), 5u);
    const std::vector<std::pair<std::string, float>> expected = {{"Démarrage…", 0.0f},
                                                                 {"Vérification en ligne (HTTP)…", 0.0f}};
    EXPECT_EQ(std::vector(shown.begin(), shown.begin() + 2), expected);
    // The failed image may end before or after the other is written: each line shows the count so far.
    const bool failedFirst = shown[2].first.starts_with("ERR img: ");
    const auto& failed = shown[failedFirst ? 2 : 3];
    EXPECT_EQ(shown[failedFirst ? 3 : 2], std::make_pair(std::string("DL a.png  1/2"), 0.5f));
    EXPECT_TRUE(failed.first.starts_with("ERR img: ")) << failed.first;
    EXPECT_TRUE(failed.first.ends_with(failedFirst ? "  0/2" : "  1/2")) << failed.first;
    EXPECT_EQ(failed.second, failedFirst ? 0.0f : 0.5f) << "a failed image does not advance the slider";
    // The slider stays at one half when the load is announced: the failed picture is not made up
    // for.
    EXPECT_EQ(shown[4], std::make_pair(std::string("Chargement de l’application…"), 0.5f));
    EXPECT_GT(slider->GetValue(), 0.5f) << "the slider creeps towards full while the main scene loads";
    EXPECT_LT(slider->GetValue(), 1.0f);
}

TEST_F(BootstrapUpdaterTest, MissingSettingsAssetDisablesTheComponentWithoutSceneChange) {
    BootstrapUpdater* updater = nullptr;
    engine.LoadScene("Boot", [&](eng::Scene&) {
        // No config is set here, so the component must report one error, switch itself off and
        // stay in "Boot".
        updater = eng::SceneObject::Create("Updater")->AddComponent<BootstrapUpdater>();
    });
    engine.RunFrames(5);

    EXPECT_EQ(ActiveSceneName(), "Boot");
    EXPECT_FALSE(updater->Enabled());
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Error), 1u);
}

// The servers are plain members here, so each test starts its own pair and nothing published is
// carried over.
class BootstrapUpdaterFtpTest : public SyncFixture {
protected:
    std::string PublishManifest(const std::string& json) {
        // Sets the file time explicitly, since that is what MDTM reports and what the updater
        // compares with the local manifest.
        plat::SetLastWriteTimeUtc(ftp.WriteFile(kManifestPath, json), kServerTime);
        return json;
    }
    // Without the version query, which in an FTP address would become part of the file name.
    SyncRun RunFtpSync() { return RunSync(ftp.Url(kManifestPath), 20, false); }

    testing_support::FtpServer ftp;
    testing_support::NginxServer http;
};

TEST_F(BootstrapUpdaterFtpTest, ManifestAndImagesComeByRetrAndTheServerTimeIsKept) {
    ftp.WriteFile("TavolinContent/pics/f.png", Picture("ftp-f"));
    ftp.WriteFile("TavolinContent/h.png", "tampered");
    http.WriteFile("p/pic.jpg", Picture("jpeg-pic"));
    // One picture over FTP, one over FTP with the wrong content, and one from a web server, to
    // show that each source picks its own transport.
    const std::string json = PublishManifest(ManifestJson(5, {{"pics/f.png", plat::Sha256Hex(Picture("ftp-f"))},
                                                              {"h.png", plat::Sha256Hex(Picture("h"))},
                                                              {http.Url("p/pic.jpg"), ""}}));

    SyncRun run = RunFtpSync();

    EXPECT_TRUE(run.mainLoaded);
    EXPECT_TRUE(run.Saw("Vérification en ligne (FTP)…"));
    // The pictures are fetched side by side, so they may finish in any order.
    EXPECT_TRUE(run.SawStart("DL f.png  "));
    EXPECT_TRUE(run.SawStart("Hash mismatch h.png  "));
    EXPECT_TRUE(run.SawStart("DL pic.jpg  "));
    EXPECT_EQ(ReadFile(BootstrapUpdater::LocalManifestPath()), json);
    EXPECT_LT(plat::GetLastWriteTimeUtc(BootstrapUpdater::LocalManifestPath()), kServerTime)
        << "with a picture missing, the local manifest stays older than the server's";
    EXPECT_EQ(ReadFile(Image("f.png")), Picture("ftp-f"));
    EXPECT_FALSE(fs::exists(Image("h.png")));
    EXPECT_EQ(ReadFile(Image("pic.jpg")), Picture("jpeg-pic"));
    EXPECT_TRUE(NoTransientFiles());
    EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_LOCAL_VERSION), 5);
    EXPECT_EQ(prefs().GetString(BootstrapUpdater::PP_LOCAL_MAN_SHA), plat::Sha256Hex(json));
    // FTP has no validators; the time of the local manifest does their work.
    EXPECT_FALSE(prefs().HasKey(BootstrapUpdater::PP_ETAG));

    // Only the picture is replaced and the manifest is left alone. The second sync still fetches
    // it, because the first left the local manifest older than the server's; now that all pictures
    // are there, the server's time is taken over.
    ftp.WriteFile("TavolinContent/h.png", Picture("h"));
    EXPECT_TRUE(RunFtpSync().SawStart("DL h.png  "));
    EXPECT_EQ(plat::GetLastWriteTimeUtc(BootstrapUpdater::LocalManifestPath()), kServerTime);
}

TEST_F(BootstrapUpdaterFtpTest, MdtmDecidesBetweenSkipAndRetr) {
    const std::string published = PublishManifest(ManifestJson(6, {}));
    struct Case {
        std::string name;
        seconds localAge;  // how much older than the server's file the local one is
        bool downloaded;
    };
    // One second of difference still counts as equal, which leaves room for file times that are
    // rounded. Five seconds is clearly newer.
    const std::vector<Case> cases = {
        {"local newer", -5s, false},
        {"same time", 0s, false},
        {"server newer by one second", 1s, false},
        {"server newer", 5s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, as its content shows afterwards whether it was replaced and
        // an earlier round may have done so.
        plat::WriteAllBytes(BootstrapUpdater::LocalManifestPath(), "local copy");
        plat::SetLastWriteTimeUtc(BootstrapUpdater::LocalManifestPath(), kServerTime - c.localAge);

        SyncRun run = RunFtpSync();

        EXPECT_TRUE(run.mainLoaded);
        EXPECT_EQ(run.Saw("Manifest local à jour (mtime)."), !c.downloaded);
        EXPECT_EQ(ReadFile(BootstrapUpdater::LocalManifestPath()), c.downloaded ? published : "local copy");
    }
}

TEST_F(BootstrapUpdaterFtpTest, MissingFileFailsMdtmThenRetrAndStillLoadsTheMainScene) {
    SyncRun run = RunSync(ftp.Url("TavolinContent/absent.json"), 20, false);

    EXPECT_TRUE(run.mainLoaded);
    // Failing to get the file time does not end the sync: the updater goes on to fetch the
    // manifest, and only that second failure gives up. Hence both lines.
    EXPECT_TRUE(run.SawStart("FTP MDTM KO: "));
    EXPECT_TRUE(run.SawStart("FTP GET manifest KO: "));
    EXPECT_FALSE(fs::exists(BootstrapUpdater::LocalManifestPath()));
}

// A published folder read through file://, as an offline kiosk fed from a USB stick would be.
class BootstrapUpdaterFolderTest : public SyncFixture {
protected:
    std::string Publish(const std::string& json, sys_seconds time) {
        plat::SetLastWriteTimeUtc(folder.Write(kManifestPath, json), time);
        return json;
    }
    // Leaves the version query switched on, unlike the FTP runs, so the updater has to find the
    // file all the same. The path is absolute, which gives the address its third slash.
    SyncRun RunFolderSync() { return RunSync("file://" + (folder / kManifestPath).string()); }

    testing_support::TempDir folder;
};

TEST_F(BootstrapUpdaterFolderTest, FirstSyncThenUnchangedThenChanged) {
    folder.Write("TavolinContent/images/a.png", Picture("png-a"));
    const std::string first =
        Publish(ManifestJson(1, {{"images/a.png", plat::Sha256Hex(Picture("png-a"))}}), kServerTime);

    SyncRun initial = RunFolderSync();
    EXPECT_TRUE(initial.mainLoaded);
    EXPECT_TRUE(initial.Saw("Vérification du dossier de contenu (fichier)…"));
    EXPECT_TRUE(initial.Saw("DL a.png  1/1"));
    EXPECT_EQ(ReadFile(BootstrapUpdater::LocalManifestPath()), first);
    EXPECT_EQ(ReadFile(Image("a.png")), Picture("png-a"));
    EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_LOCAL_VERSION), 1);

    // Nothing was touched in between, so equal times must be enough to skip both the manifest and
    // the pictures.
    SyncRun unchanged = RunFolderSync();
    EXPECT_TRUE(unchanged.Saw("Manifest local à jour (mtime)."));
    EXPECT_FALSE(unchanged.SawStart("DL "));

    folder.Write("TavolinContent/images/b.png", Picture("png-b"));
    // Dated a minute later, well beyond the one-second tolerance, so that the change is noticed
    // however quickly the test runs.
    const std::string second = Publish(ManifestJson(2, {{"images/a.png", plat::Sha256Hex(Picture("png-a"))},
                                                        {"images/b.png", plat::Sha256Hex(Picture("png-b"))}}),
                                       kServerTime + 60s);
    SyncRun changed = RunFolderSync();
    // The first picture still matches its digest and is counted without being copied again, so the
    // new one is number 2 of 2.
    EXPECT_TRUE(changed.Saw("OK a.png  1/2"));
    EXPECT_TRUE(changed.Saw("DL b.png  2/2"));
    EXPECT_EQ(ReadFile(BootstrapUpdater::LocalManifestPath()), second);
    EXPECT_EQ(ReadFile(Image("b.png")), Picture("png-b"));
    EXPECT_EQ(prefs().GetInt(BootstrapUpdater::PP_LOCAL_VERSION), 2);
    EXPECT_TRUE(NoTransientFiles());
}

TEST_F(BootstrapUpdaterFolderTest, MissingFolderFailsAndStillLoadsTheMainScene) {
    SyncRun run = RunSync("file://" + (folder / "TavolinContent/absent.json").string());

    EXPECT_TRUE(run.mainLoaded);
    EXPECT_TRUE(run.SawStart("Date du fichier KO: "));
    EXPECT_TRUE(run.SawStart("Lecture du manifest KO: "));
    EXPECT_FALSE(fs::exists(BootstrapUpdater::LocalManifestPath()));
}

// The image phase of the transports with a file time runs several downloads at once, like HTTP's.
enum class FileTransport { Ftp, Folder };

// Every test runs once per transport. Publish, ManifestUrl and ImageFailure hide the difference,
// so a test body needs OverFtp only for checks that make sense for one of them.
class BootstrapUpdaterParallelFileTest : public SyncFixture,
                                         public ::testing::WithParamInterface<FileTransport> {
protected:
    bool OverFtp() const { return GetParam() == FileTransport::Ftp; }
    void Publish(const std::string& relative, const std::string& content) {
        if (OverFtp())
            ftp.WriteFile(relative, content);
        else
            folder.Write(relative, content);
    }
    std::string ManifestUrl() const {
        return OverFtp() ? ftp.Url(kManifestPath) : "file://" + (folder / kManifestPath).string();
    }
    std::string ImageFailure() const { return OverFtp() ? "FTP img err: " : "Fichier img err: "; }

    // Both sources are created whichever transport is being tested, and only the chosen one is
    // filled.
    testing_support::FtpServer ftp;
    testing_support::TempDir folder;
};

TEST_P(BootstrapUpdaterParallelFileTest, EveryImageKeepsItsOwnResultAndAnUnfinishedPhaseIsTakenUpAgain) {
    // Twelve good pictures, one with the wrong content and one not yet published make the 14 in
    // the final count.
    constexpr int kGood = 12;
    std::vector<std::pair<std::string, std::string>> images;
    for (int i = 0; i < kGood; ++i) {
        const std::string name = "pics/" + std::to_string(i) + ".png", body = Picture("png " + std::to_string(i));
        Publish("TavolinContent/" + name, body);
        images.emplace_back(name, plat::Sha256Hex(body));
    }
    Publish("TavolinContent/tampered.png", "tampered");
    images.emplace_back("tampered.png", plat::Sha256Hex("expected"));
    images.emplace_back("late.png", plat::Sha256Hex(Picture("late")));  // published only before the second sync
    Publish(kManifestPath, ManifestJson(8, images));

    SyncRun first = RunSync(ManifestUrl(), 20, false);

    EXPECT_TRUE(first.mainLoaded);
    for (int i = 0; i < kGood; ++i)
        EXPECT_EQ(ReadFile(Image(std::to_string(i) + ".png")), Picture("png " + std::to_string(i)));
    EXPECT_TRUE(first.SawStart("Hash mismatch tampered.png  "));
    EXPECT_TRUE(first.SawStart(ImageFailure()));
    EXPECT_FALSE(fs::exists(Image("tampered.png")));
    EXPECT_FALSE(fs::exists(Image("late.png")));
    const std::string last = first.statuses[first.statuses.size() - 2];
    // The two failures leave the count at 12, so the last line shows an unfinished phase.
    EXPECT_TRUE(last.ends_with("  12/14")) << last;
    for (const auto& entry : fs::directory_iterator(BootstrapUpdater::LocalImages()))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    // Only the FTP server counts its sessions, so the folder run has nothing to check here.
    if (OverFtp()) {
        EXPECT_GE(ftp.MostSessionsAtOnce(), 2) << "the pictures came one connection at a time";
    }

    // The manifest is not published again, so its time is unchanged. The second sync must run
    // because the first was incomplete and not because of a newer file.
    Publish("TavolinContent/late.png", Picture("late"));
    SyncRun second = RunSync(ManifestUrl(), 20, false);

    EXPECT_FALSE(second.Saw("Manifest local à jour (mtime).")) << "the missing picture was never fetched";
    EXPECT_TRUE(second.SawStart("DL late.png  "));
    // Pictures from the first sync are recognised by their digests and kept, so taking up the
    // phase again costs only what was missing.
    EXPECT_TRUE(second.SawStart("OK 0.png  "));
    EXPECT_EQ(ReadFile(Image("late.png")), Picture("late"));
}

INSTANTIATE_TEST_SUITE_P(Transports, BootstrapUpdaterParallelFileTest,
                         ::testing::Values(FileTransport::Ftp, FileTransport::Folder), [](const auto& info) {
                             // Gives the two runs readable names in the test report in place of
                             // numbers.
                             return info.param == FileTransport::Ftp ? "Ftp" : "Folder";
                         });

TEST(BootstrapUpdaterNames, LocalRelFromSrcGivesFlatFileNames) {
    struct Case {
        std::string src, name;
    };
    // Only the last part of the path is kept, so two sources with the same file name in different
    // folders share one local file. Backslashes separate like slashes, a query and a fragment are
    // cut off, percent escapes stay as written, and a source with no last part becomes
    // "image.png".
    const std::vector<Case> cases = {
        {"", "image.png"},
        {"images/a/b.png", "b.png"},
        {"IMAGES/c.png", "c.png"},
        {"Channels/Images/sub/x.png", "x.png"},
        {"channels\\images\\y.png", "y.png"},
        {"local://Channels/Images/a.jpg", "a.jpg"},
        {"https://cdn.example.org/p/pic.jpg?w=2#frag", "pic.jpg"},
        {"HTTP://cdn.example.org/p/caf%C3%A9.png", "caf%C3%A9.png"},
        {"https://cdn.example.org/", "image.png"},
        {"folder/", "image.png"},
        {"plain.png", "plain.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(BootstrapUpdater::LocalRelFromSrc(c.src), c.name) << c.src;
}

TEST(RemoteContentConfigTest, BuildManifestUrlAppendsTheVersionQuery) {
    RemoteContentConfig config;
    // The defaults alone: version 1, added with "?" because the address has no query yet.
    EXPECT_TRUE(config.BuildManifestUrl().ends_with("/TavolinContent/BaseContent.json?v=1"));
    config.manifestUrl = "http://h/TavolinContent/BaseContent.json?lang=fr";
    config.urlVersion = 12;
    // The address already has a query, so the version is joined with "&"; a second "?" would
    // become part of the value of lang.
    EXPECT_EQ(config.BuildManifestUrl(), "http://h/TavolinContent/BaseContent.json?lang=fr&v=12");
    config.addQueryVersion = false;
    EXPECT_EQ(config.BuildManifestUrl(), "http://h/TavolinContent/BaseContent.json?lang=fr");
}

}  // namespace
