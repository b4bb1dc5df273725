// BootstrapUpdater: the start-up content sync. Brings BaseContent.json and the channel images up to
// date with the content server (HTTP with conditional requests, FTP, or a file:// folder), then loads
// the main scene.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/files/ContentLayout.h"
#include "platform/files/Files.h"
#include "platform/net/NetworkBudget.h"
#include "remote/ImageDownloadQueue.h"
#include "remote/RemoteContentConfig.h"
#include "remote/RemoteManifest.h"

namespace plat {
class WebRequest;
}

class BootstrapUpdater : public eng::Behaviour {
public:
    static constexpr const char* PP_ETAG = "Tavolin.Manifest.ETag";
    static constexpr const char* PP_LASTMOD = "Tavolin.Manifest.LastModified";
    static constexpr const char* PP_LOCAL_MAN_SHA = "Tavolin.Manifest.SHA256";
    static constexpr const char* PP_LOCAL_VERSION = "Tavolin.Manifest.Version";
    static constexpr const char* PP_FORCE_FULL_DL = plat::content::FORCE_FULL_DOWNLOAD_PREF;

    // Optional: the progress of the image phase and of the scene load, 0 to 1.
    eng::Ref<eng::Slider> progressBar;
    // Optional: the status line (a plain or a rich label).
    eng::Ref<eng::Text> infoText;
    // Empty: the asset "RemoteContentConfig" is loaded from the resources at start.
    std::shared_ptr<RemoteContentConfig> config;
    // Time-out of every request of the sync (manifest check, each image, each FTP exchange).
    double requestTimeoutSeconds = 20;
    // Network time shared with the other start-up steps, so that a silent server holds start-up back
    // no longer than that; null: none.
    std::shared_ptr<plat::NetworkBudget> networkBudget;
    // How many images of the image phase are downloaded at once.
    int maxParallelDownloads = 6;
    // How long each frame of the image phase lets the network move (WebRequestPump::SetFrameSlice):
    // the start-up screen is all there is to draw, so most of the frame goes to the downloads while
    // the bar still moves several times a second.
    int imagePhaseFrameSliceMs = 40;
    // Writes the status lines to the debug log as well.
    bool logVerbose = true;
    // The check of the reader that will use the manifest (the catalogue's): a manifest it refuses
    // (false, with the reason in the text) is not installed and the previous content stays. Empty: the
    // manifest's own reading alone decides.
    std::function<bool(const plat::Bytes&, std::string&)> manifestCheck;

    static std::filesystem::path LocalRoot();
    static std::filesystem::path LocalImages();
    static std::filesystem::path LocalManifestPath();

    // What the progress slider and the status line show; every new status line is also raised.
    float ProgressValue() const { return _progress; }
    const std::string& StatusText() const { return _status; }
    eng::Event<const std::string&> OnStatusChanged;

    // The image records of the manifest's channels, in order, without null entries or empty sources.
    static std::vector<ChannelImageMeta> CollectImages(const RemoteManifest& manifest);
    // The flat file name under LocalImages() that an image source is stored as.
    static std::string LocalRelFromSrc(std::string_view src);
    // Where relative image sources lie: the manifest's folder; over HTTP(S) the manifest's
    // `imagesBaseUrl`, else its `baseUrl`, when set (always ending in "/").
    static std::string ImageBaseFor(const std::string& manifestUrl, const RemoteManifest& manifest);
    // An absolute http(s) source unchanged, else `base` followed by the source without leading "/".
    static std::string RemoteImageUrl(const std::string& base, std::string_view src);

    void Start() override;

private:
    using ManifestPtr = std::shared_ptr<const RemoteManifest>;

    eng::Routine Run();
    eng::Routine UpdateOnline();
    eng::Routine UpdateOverHttp(std::string manifestUrl);
    // The texts of a transport that has a file time instead of validators: FTP (MDTM, RETR) or a
    // file:// folder (the file's time, its bytes).
    struct FileTransport {
        const char* checkText;
        const char* timeFailure;
        const char* manifestFailure;
        const char* imageFailure;
    };
    static const FileTransport FTP;
    static const FileTransport LOCAL_FOLDER;

    // How one image is fetched and what its progress lines say; each transport has its own rules.
    struct ImageRoute {
        std::string remoteUrl;
        bool reuseMatchingFile = true;  // a local file with the listed digest counts as done ("OK ")
        int attempts = 1;
        std::string failurePrefix;       // before the error of a failed image
        bool mismatchNamesFile = false;  // "Hash mismatch " + file name instead of prefix + "Hash mismatch"
    };
    using RouteOf = std::function<ImageRoute(const ChannelImageMeta&)>;
    struct ImageCount {
        int done = 0;
        int total = 0;
    };

    // The sync over a transport with file times (an FTP server or a file:// folder).
    eng::Routine UpdateOverFileTransport(std::string manifestUrl, const FileTransport& transport);
    // The picture phase of each transport; `count` (owned by the caller) says how many are in place.
    eng::Routine DownloadImagesHttp(ManifestPtr manifest, std::string baseForRel, ImageCount& count);
    eng::Routine DownloadImagesOverFileTransport(ManifestPtr manifest, std::string basePath,
                                                 const FileTransport& transport, ImageCount& count);
    // The image phase of every transport: up to maxParallelDownloads images in flight, each routed and
    // reported by `routeOf`; the written files are flushed once at the end.
    eng::Routine DownloadImages(ManifestPtr manifest, RouteOf routeOf, ImageCount& count);
    void ReportImage(const ImageRoute& route, const std::filesystem::path& localPath,
                     const ImageDownloadQueue::Outcome& outcome, ImageCount& count);
    // Waits for the request; meanwhile the slider creeps with the time spent against the time allowed,
    // so the screen never looks frozen on a slow or silent server.
    eng::Routine AwaitShowingTime(const plat::WebRequest& request);
    // An unfinished image phase makes the next check fetch the whole manifest (a 304 or an unchanged
    // file time would skip the images that are still missing): over HTTP by ForceFullDownload, over
    // FTP and file:// by leaving the local manifest older than the server's.
    void RememberUnfinishedImages(const ImageCount& count);
    void RememberUnfinishedFileImages(const ImageCount& count);
    // A request with the sync's time-out.
    std::unique_ptr<plat::WebRequest> WithTimeout(std::unique_ptr<plat::WebRequest> request) const;
    // A request of the manifest with the sync's time-out and the manifest's size limit.
    std::unique_ptr<plat::WebRequest> ManifestRequest(const std::string& url) const;
    // True, with a warning and the status line, when the manifest's transfer was stopped at
    // RemoteManifest::MAX_BYTES.
    bool RefusedForSize(const plat::WebRequest& download);
    // The manifest read from its bytes, or nothing (logged) when it or manifestCheck refuses them.
    std::optional<RemoteManifest> ParseManifest(const plat::Bytes& data);
    // Writes the manifest's bytes; false (logged) when the file cannot be written.
    bool WriteManifestFile(const plat::Bytes& data);
    void StoreManifestKeys(const plat::Bytes& data, const RemoteManifest& manifest);
    // LocalImages() / LocalRelFromSrc(src) with its folder created, or nothing when the name would
    // leave the images folder.
    std::optional<std::filesystem::path> LocalImagePath(const std::string& src, std::string& error) const;
    static bool LocalFileMatches(const std::filesystem::path& localPath, const std::string& sha256);

    static bool AtomicWrite(const std::filesystem::path& path, const plat::Bytes& data,
                            std::string* error = nullptr);
    static std::string ComputeSha256(const plat::Bytes& data);
    void Log(const std::string& s);
    void UpdateProgress(int done, int total, const std::string& label);
    void SetProgress(float value);
    void SetStatus(std::string text);

    float _progress = 0;
    std::string _status;
};
