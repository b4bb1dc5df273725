// BootstrapUpdater: manifest check and download over HTTP, FTP or file://, the image phase, and the move to
// the main scene.
#include "remote/BootstrapUpdater.h"

#include <chrono>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/DataFolders.h"
#include "platform/files/PathInFolder.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestPump.h"
#include "platform/prefs/Prefs.h"
#include "platform/uri/Uri.h"
#include "remote/ImageDownloadQueue.h"

using namespace eng;
using plat::WebRequest;
using plat::WebRequestResult;

namespace {

constexpr int MAX_IMAGE_ATTEMPTS = 2;
// The part of the slider that a manifest check may fill while it waits.
constexpr float WAIT_PROGRESS_SHARE = 0.3f;
constexpr const char* DEFAULT_IMAGE_NAME = "image.png";

bool IsHttpUrl(std::string_view text) {
    return text::StartsWith(text, "http://", true) || text::StartsWith(text, "https://", true);
}

// Keeps the slash: "content/v2/manifest.json" gives "content/v2/". Without any slash the result is
// empty.
std::string UpToLastSlash(const std::string& url) {
    auto slash = url.rfind('/');
    return slash == std::string::npos ? std::string() : url.substr(0, slash + 1);
}

// Text that ends in a slash gives an empty name, which LocalRelFromSrc() replaces with the default
// one.
std::string AfterLastSlash(std::string_view text) {
    auto slash = text.rfind('/');
    return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

// "//icons/a.png" gives "icons/a.png", ready to follow a base that ends in a slash.
std::string WithoutLeadingSlashes(std::string_view text) {
    auto first = text.find_first_not_of('/');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string FileNameOf(const std::filesystem::path& path) { return path.filename().string(); }

// Gives the network pump a longer slice of each frame while it lives.
class WiderFrameSlice {
public:
    explicit WiderFrameSlice(int milliseconds) {
        plat::WebRequestPump::Instance().SetFrameSlice(std::chrono::milliseconds(milliseconds));
    }
    // Restores the default slice, not the one found at construction, so two of these objects must
    // not overlap: the first to go would end the wider slice for both.
    ~WiderFrameSlice() {
        plat::WebRequestPump::Instance().SetFrameSlice(plat::WebRequestPump::DEFAULT_FRAME_SLICE);
    }
    // A copy would reset the slice when it was destroyed, while the original was still in use.
    WiderFrameSlice(const WiderFrameSlice&) = delete;
    WiderFrameSlice& operator=(const WiderFrameSlice&) = delete;
};

}  // namespace

const BootstrapUpdater::FileTransport BootstrapUpdater::FTP = {
    "Vérification en ligne (FTP)…", "FTP MDTM KO: ", "FTP GET manifest KO: ", "FTP img err: "};
const BootstrapUpdater::FileTransport BootstrapUpdater::LOCAL_FOLDER = {
    "Vérification du dossier de contenu (fichier)…",
    "Date du fichier KO: ", "Lecture du manifest KO: ", "Fichier img err: "};

std::filesystem::path BootstrapUpdater::LocalRoot() { return plat::DataFolders::Persistent(); }

std::filesystem::path BootstrapUpdater::LocalImages() {
    // On a path that ends in a slash, parent_path() just drops that slash: "root/pics/" gives
    // "root/pics".
    return (LocalRoot() / plat::content::IMAGES_FOLDER).parent_path();
}

std::filesystem::path BootstrapUpdater::LocalManifestPath() {
    return LocalRoot() / plat::content::BASE_CONTENT_FILE;
}

std::vector<ChannelImageMeta> BootstrapUpdater::CollectImages(const RemoteManifest& manifest) {
    std::vector<ChannelImageMeta> images;
    // Null entries, entries without a picture and empty sources are left out here, so they don't
    // enter the total that decides whether the sync is complete. Duplicates are kept and each
    // counts.
    for (const auto& entry : manifest.channels)
        if (entry && entry->image && !entry->image->src.empty()) images.push_back(*entry->image);
    return images;
}

// Reduces any source to a bare file name, so all pictures lie directly in the images folder:
// "images/cards/a.png" and "cards/a.png" both give "a.png". Manifest sources therefore need
// distinct last segments to get distinct local files.
std::string BootstrapUpdater::LocalRelFromSrc(std::string_view src) {
    if (src.empty()) return DEFAULT_IMAGE_NAME;
    std::string path = text::ReplaceAll(src, "\\", "/");
    std::string name;
    if (IsHttpUrl(path)) {
        auto uri = plat::Uri::Parse(path);
        // The URI's path component leaves out a query, so "a.png?v=2" at the end of an address is
        // stored as "a.png". An address that can't be parsed falls back to the raw text after its
        // last slash.
        name = uri ? AfterLastSlash(uri->Path()) : AfterLastSlash(path);
    } else {
        for (std::string_view prefix : {plat::content::IMAGES_FOLDER, std::string_view("images/")}) {
            if (text::StartsWith(path, prefix, true)) {
                path.erase(0, prefix.size());
                break;
            }
        }
        name = AfterLastSlash(path);
    }
    return name.empty() ? DEFAULT_IMAGE_NAME : name;
}

std::string BootstrapUpdater::ImageBaseFor(const std::string& manifestUrl, const RemoteManifest& manifest) {
    std::string base = UpToLastSlash(manifestUrl);
    if (!IsHttpUrl(manifestUrl)) return base;
    if (!manifest.imagesBaseUrl.empty())
        base = manifest.imagesBaseUrl;
    else if (!manifest.baseUrl.empty())
        base = manifest.baseUrl;
    // RemoteImageUrl() simply joins the two parts, so without this slash "pics" and "a.png" would
    // become "picsa.png".
    if (!base.ends_with('/')) base += '/';
    return base;
}

// An absolute HTTP source is used as it is; any other is joined to the base, so "pics/" with
// "/a.png" gives "pics/a.png" and not a double slash.
std::string BootstrapUpdater::RemoteImageUrl(const std::string& base, std::string_view src) {
    return IsHttpUrl(src) ? std::string(src) : base + WithoutLeadingSlashes(src);
}

void BootstrapUpdater::Start() {
    if (!config) config = Resources::Load<RemoteContentConfig>(RemoteContentConfig::ASSET_NAME);
    if (!config) {
        Log::Error("[BootstrapUpdater] Aucun RemoteContentConfig assigné ni trouvé dans les ressources.");
        // Without a configuration there is neither a manifest address nor a scene name, so Run()
        // isn't started and this component doesn't load the main scene.
        SetEnabled(false);
        return;
    }
    plat::CreateFolders(LocalImages());
    SetProgress(0);
    SetStatus("Démarrage…");
    StartRoutine(Run());
}

Routine BootstrapUpdater::Run() {
    // Each routine is named before it is awaited: g++ 12 may destroy temporaries of a co_await
    // expression twice.
    Routine online = UpdateOnline();
    // The outcome isn't examined: after a failed or skipped update, the app still goes on to the
    // main scene with the content already on disk.
    co_await std::move(online);
    SetStatus("Chargement de l’application…");
    auto loading = SceneManager::LoadSceneAsync(config->mainSceneName, LoadSceneMode::Single);
    while (!loading->isDone) {
        // Covers a tenth of the remaining distance per frame, for example 0.5, 0.55, 0.595. The
        // bar keeps moving without needing the real loading progress.
        SetProgress(_progress + (1 - _progress) * 0.1f);
        co_await NextFrame();
    }
}

Routine BootstrapUpdater::UpdateOnline() {
    std::string url = config->BuildManifestUrl();
    if (IsHttpUrl(url)) {
        Routine http = UpdateOverHttp(url);
        co_await std::move(http);
    } else if (text::StartsWith(url, "ftp://", true)) {
        Routine ftp = UpdateOverFileTransport(url, FTP);
        co_await std::move(ftp);
    } else if (text::StartsWith(url, "file://", true)) {
        Routine folder = UpdateOverFileTransport(url, LOCAL_FOLDER);
        co_await std::move(folder);
    } else {
        Log("URL non supportée. Utilise http(s) ou ftp.");
    }
}

Routine BootstrapUpdater::UpdateOverHttp(std::string manifestUrl) {
    Log("Vérification en ligne (HTTP)…");
    auto& prefs = plat::Prefs::Instance();
    // The flag is left by RememberUnfinishedImages() when an earlier sync missed pictures. It
    // suppresses the validators below, so the server sends the full manifest instead of answering
    // 304.
    const bool forceFull = prefs.GetInt(PP_FORCE_FULL_DL, 0) == 1;
    auto request = ManifestRequest(manifestUrl);
    // Validators are sent only if a local manifest exists. Otherwise a 304 would end the update
    // with no manifest on disk.
    if (!forceFull && plat::FileExists(LocalManifestPath())) {
        std::string etag = prefs.GetString(PP_ETAG, "");
        std::string lastModified = prefs.GetString(PP_LASTMOD, "");
        // The ETag is preferred; the date is sent only when no ETag is stored.
        if (!etag.empty())
            request->SetRequestHeader("If-None-Match", etag);
        else if (!lastModified.empty())
            request->SetRequestHeader("If-Modified-Since", lastModified);
    }
    request->Send();
    Routine answer = AwaitShowingTime(*request);
    co_await std::move(answer);

    if (RefusedForSize(*request)) co_return;
    if (request->Result() != WebRequestResult::Success) {
        Log("HTTP échec: " + request->Error() + ".");
        co_return;
    }
    if (request->ResponseCode() == 304) {
        Log("Aucun changement (304).");
        co_return;
    }
    if (request->ResponseCode() != 200) {
        Log(Format("Réponse inattendue: {0}", request->ResponseCode()));
        co_return;
    }

    // A reference into the request, which must stay alive until the manifest has been written and
    // hashed further down.
    const plat::Bytes& data = request->Data();
    auto parsed = ParseManifest(data);
    if (!parsed) co_return;
    // The base has to be worked out before the next line moves the parsed manifest away.
    const std::string baseForRel = ImageBaseFor(manifestUrl, *parsed);
    const auto manifest = std::make_shared<const RemoteManifest>(std::move(*parsed));
    ImageCount count;
    Routine images = DownloadImagesHttp(manifest, baseForRel, count);
    co_await std::move(images);

    // Only now, with the pictures in place, do the manifest and its validators go down: a sync
    // stopped in the picture phase (the app killed) sends no validator at the next start and runs again.
    if (!WriteManifestFile(data)) co_return;
    auto& store = plat::Prefs::Instance();
    if (std::string etag = request->GetResponseHeader("ETag"); !etag.empty()) store.SetString(PP_ETAG, etag);
    if (std::string lastModified = request->GetResponseHeader("Last-Modified"); !lastModified.empty())
        store.SetString(PP_LASTMOD, lastModified);
    StoreManifestKeys(data, *manifest);
    // The flag is cleared before the count is examined, because the next line may set it again. In
    // the reverse order, pictures missed during a forced sync would be forgotten.
    if (forceFull) store.SetInt(PP_FORCE_FULL_DL, 0);
    RememberUnfinishedImages(count);
    store.Save();
}

Routine BootstrapUpdater::UpdateOverFileTransport(std::string manifestUrl, const FileTransport& transport) {
    Log(transport.checkText);
    auto timeQuery = WithTimeout(WebRequest::ModificationTimeOf(manifestUrl));
    timeQuery->Send();
    Routine timeAnswer = AwaitShowingTime(*timeQuery);
    co_await std::move(timeAnswer);
    std::optional<std::chrono::sys_seconds> remoteTime;
    // A failed time query is not fatal: remoteTime stays empty, the comparison is skipped and the
    // manifest is downloaded anyway.
    if (timeQuery->Result() == WebRequestResult::Success) remoteTime = timeQuery->ModificationTimeUtc();
    if (!remoteTime) Log(transport.timeFailure + timeQuery->Error());

    if (remoteTime && plat::FileExists(LocalManifestPath())) {
        auto localTime = plat::GetLastWriteTimeUtc(LocalManifestPath());
        // One second of difference counts as equal: with a local time of 12:00:00, a remote
        // 12:00:01 is up to date and 12:00:02 starts a download.
        if (localTime && *remoteTime <= *localTime + std::chrono::seconds(1)) {
            Log("Manifest local à jour (mtime).");
            co_return;
        }
    }

    auto download = ManifestRequest(manifestUrl);
    download->Send();
    Routine answer = AwaitShowingTime(*download);
    co_await std::move(answer);
    if (RefusedForSize(*download)) co_return;
    if (download->Result() != WebRequestResult::Success) {
        Log(transport.manifestFailure + download->Error());
        co_return;
    }
    const plat::Bytes& data = download->Data();
    auto parsed = ParseManifest(data);
    if (!parsed) co_return;
    std::string basePath = ImageBaseFor(manifestUrl, *parsed);
    const auto manifest = std::make_shared<const RemoteManifest>(std::move(*parsed));
    ImageCount count;
    Routine images = DownloadImagesOverFileTransport(manifest, std::move(basePath), transport, count);
    co_await std::move(images);

    // The local manifest and its time (the server's, which the next check compares) are written
    // once the pictures are in place: a sync stopped in the picture phase leaves the previous
    // manifest, older than the server's, and runs again at the next start.
    if (!WriteManifestFile(data)) co_return;
    // Writing the file stamped it with the current time. Replacing that with the server's time
    // lets the next check compare two values from the same clock.
    if (remoteTime) plat::SetLastWriteTimeUtc(LocalManifestPath(), *remoteTime);
    StoreManifestKeys(data, *manifest);
    // Must come after the server's time has been set, because it may replace that time with a very
    // old one.
    RememberUnfinishedFileImages(count);
    plat::Prefs::Instance().Save();
}

Routine BootstrapUpdater::DownloadImagesHttp(ManifestPtr manifest, std::string baseForRel,
                                             ImageCount& count) {
    // HTTP pictures get up to two attempts, and a local file with the right hash is reused. The
    // base is captured by value, so the route function doesn't depend on the parameter's lifetime.
    Routine images = DownloadImages(
        std::move(manifest),
        [baseForRel](const ChannelImageMeta& img) {
            return ImageRoute{RemoteImageUrl(baseForRel, img.src), true, MAX_IMAGE_ATTEMPTS,
                              "ERR img: ", false};
        },
        count);
    co_await std::move(images);
}

Routine BootstrapUpdater::DownloadImagesOverFileTransport(ManifestPtr manifest, std::string basePath,
                                                          const FileTransport& transport, ImageCount& count) {
    Routine images = DownloadImages(
        std::move(manifest),
        [basePath, &transport](const ChannelImageMeta& img) {
            // An absolute picture address is fetched over HTTP, as a lone download with its retry.
            if (IsHttpUrl(img.src))
                return ImageRoute{img.src, false, MAX_IMAGE_ATTEMPTS, "HTTP img err: ", false};
            // A relative picture comes over the manifest's own transport with a single attempt.
            // Unlike the HTTP route above, it may reuse a matching local file, and a hash mismatch
            // is reported by file name.
            return ImageRoute{RemoteImageUrl(basePath, img.src), true, 1, transport.imageFailure, true};
        },
        count);
    co_await std::move(images);
}

// Handles each picture in one of three ways: a refused path is reported, a matching local file is
// counted at once, and the rest are queued. `count` is filled through a reference to the caller's
// frame, which stays suspended until this routine ends; the queued report callbacks rely on that
// too.
Routine BootstrapUpdater::DownloadImages(ManifestPtr manifest, RouteOf routeOf, ImageCount& count) {
    const auto images = CollectImages(*manifest);
    count = {0, static_cast<int>(images.size())};
    ImageDownloadQueue downloads(maxParallelDownloads, requestTimeoutSeconds, networkBudget);
    for (const auto& img : images) {
        ImageRoute route = routeOf(img);
        std::string pathError;
        auto localPath = LocalImagePath(img.src, pathError);
        if (!localPath) {
            // A refused name does not raise `done`, so the sync counts as unfinished while the
            // other pictures still go ahead.
            UpdateProgress(count.done, count.total, route.failurePrefix + pathError);
        } else if (route.reuseMatchingFile && LocalFileMatches(*localPath, img.sha256)) {
            UpdateProgress(++count.done, count.total, "OK " + FileNameOf(*localPath));
        } else {
            const int attempts = route.attempts;
            // The address is copied out first because the route itself is moved into the callback
            // below.
            std::string remoteUrl = route.remoteUrl;
            auto report = [this, route = std::move(route), path = *localPath,
                           &count](const ImageDownloadQueue::Outcome& outcome) {
                ReportImage(route, path, outcome, count);
            };
            downloads.Add({std::move(remoteUrl), img.sha256, *localPath, attempts, std::move(report)});
        }
    }
    {
        // Held in the routine's frame: the slice comes back even when the routine is stopped.
        WiderFrameSlice slice(imagePhaseFrameSliceMs);
        const std::chrono::milliseconds writeWait(imagePhaseFrameSliceMs);
        // Finished pictures are delivered before each completion test, including the first, and
        // the routine yields a frame between passes so that the screen stays responsive.
        for (downloads.DeliverWritten(writeWait); !downloads.IsDone(); downloads.DeliverWritten(writeWait))
            co_await NextFrame();
    }
    // Runs before the routine returns, and so before either caller writes the manifest.
    downloads.FlushWrites();
}

// Only a success raises `done`. Every other outcome leaves it below the total, and that gap is
// what the two RememberUnfinished methods look for.
void BootstrapUpdater::ReportImage(const ImageRoute& route, const std::filesystem::path& localPath,
                                   const ImageDownloadQueue::Outcome& outcome, ImageCount& count) {
    if (outcome.success) {
        UpdateProgress(++count.done, count.total, "DL " + FileNameOf(localPath));
    } else if (outcome.refused) {
        // The warning, never gated by logVerbose, gives the reason; the status line only names the file,
        // so that it fits on the start-up screen.
        const std::string line = "Image refusée: " + FileNameOf(localPath);
        eng::Log::Warning("[BootstrapUpdater] " + line + " (" + outcome.error + ")");
        UpdateProgress(count.done, count.total, line);
    } else if (outcome.hashMismatch && route.mismatchNamesFile) {
        UpdateProgress(count.done, count.total, "Hash mismatch " + FileNameOf(localPath));
    } else {
        UpdateProgress(count.done, count.total, route.failurePrefix + outcome.error);
    }
}

// Both transports fetch the manifest through here, so the same size cap, time-out and network
// budget apply to each.
std::unique_ptr<WebRequest> BootstrapUpdater::ManifestRequest(const std::string& url) const {
    auto request = WithTimeout(WebRequest::Get(url));
    request->SetMaxBodyBytes(RemoteManifest::MAX_BYTES);
    return request;
}

// Callers ask this before looking at the result, so an oversized manifest shows its own message
// and not a general transfer error. A true return means that the status is already set and the
// caller just stops.
bool BootstrapUpdater::RefusedForSize(const WebRequest& download) {
    if (!download.BodyTooLarge()) return false;
    const std::string line = Format("Manifest trop gros, ignoré ({0} octets, au plus {1}).",
                                    download.ReceivedBytes(), RemoteManifest::MAX_BYTES);
    eng::Log::Warning("[BootstrapUpdater] " + line);
    SetStatus(line);
    return true;
}

std::unique_ptr<WebRequest> BootstrapUpdater::WithTimeout(std::unique_ptr<WebRequest> request) const {
    request->SetTimeout(requestTimeoutSeconds);
    request->SetBudget(networkBudget);
    return request;
}

// Takes the request by reference, so the caller must keep it alive across the wait. This only
// watches and moves the slider; ending a request that takes too long is left to the request's own
// limits.
Routine BootstrapUpdater::AwaitShowingTime(const WebRequest& request) {
    const double start = Time::RealtimeSinceStartup();
    double allowed = requestTimeoutSeconds;
    // The slider is paced by whichever limit comes first. With a time-out of 10 s and 4 s of
    // budget left, a wait that began at 0 stands at 0.15 after 2 s, half of the 0.3 share.
    if (networkBudget) allowed = std::min(allowed, networkBudget->Remaining());
    const float from = _progress;
    while (!request.IsDone()) {
        // A spent budget would mean dividing by zero, and a bar already past the share would run
        // backwards; in both cases it stays where it is. A second wait, as on the file transport,
        // continues from the point the first one reached.
        if (allowed > 0 && from < WAIT_PROGRESS_SHARE) {
            double spent = std::min(1.0, (Time::RealtimeSinceStartup() - start) / allowed);
            SetProgress(from + (WAIT_PROGRESS_SHARE - from) * static_cast<float>(spent));
        }
        co_await NextFrame();
    }
}

// With 4 of 5 pictures done, the flag makes the next HTTP sync fetch the full manifest. Pictures
// whose hash already matches are then reused, so mostly the missing ones are transferred.
void BootstrapUpdater::RememberUnfinishedImages(const ImageCount& count) {
    if (count.done >= count.total) return;
    auto& prefs = plat::Prefs::Instance();
    prefs.SetInt(PP_FORCE_FULL_DL, 1);
    prefs.Save();
}

void BootstrapUpdater::RememberUnfinishedFileImages(const ImageCount& count) {
    if (count.done >= count.total) return;
    // The file transports have no force flag; they compare times. Dating the local manifest to the
    // clock's epoch makes the server's copy look newer at the next check.
    plat::SetLastWriteTimeUtc(LocalManifestPath(), std::chrono::system_clock::time_point());
}

// Returns nothing both for invalid JSON and for a manifest that the optional manifestCheck turns
// down. The status is set in either case, so callers only have to stop. It runs before any picture
// is fetched, so a rejected manifest changes nothing on disk.
std::optional<RemoteManifest> BootstrapUpdater::ParseManifest(const plat::Bytes& data) {
    std::string error;
    auto manifest = RemoteManifest::Parse(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error);
    if (!manifest) {
        Log("Manifest JSON invalide: " + error);
    } else if (manifestCheck && !manifestCheck(data, error)) {
        // The reason goes to the warning only: the status line must fit on the start-up screen.
        const std::string line = "Manifest refusé, contenu précédent gardé.";
        eng::Log::Warning("[BootstrapUpdater] " + line + " (" + error + ")");
        SetStatus(line);
        return std::nullopt;
    }
    return manifest;
}

bool BootstrapUpdater::WriteManifestFile(const plat::Bytes& data) {
    std::string error;
    if (AtomicWrite(LocalManifestPath(), data, &error)) return true;
    Log("Écriture du manifest impossible: " + error);
    return false;
}

void BootstrapUpdater::StoreManifestKeys(const plat::Bytes& data, const RemoteManifest& manifest) {
    auto& prefs = plat::Prefs::Instance();
    prefs.SetInt(PP_LOCAL_VERSION, manifest.version);
    // The hash covers the bytes as received, which are the same bytes that were written to the
    // file, and not a re-serialized manifest.
    prefs.SetString(PP_LOCAL_MAN_SHA, ComputeSha256(data));
}

std::optional<std::filesystem::path> BootstrapUpdater::LocalImagePath(const std::string& src,
                                                                      std::string& error) const {
    const std::string name = LocalRelFromSrc(src);
    // The name comes from the manifest, so it is resolved against the images folder, and a name
    // that gives no path there is reported through `error` instead of being written.
    auto path = plat::ResolveInsideFolder(LocalImages(), name);
    if (!path) {
        error = "nom de fichier refusé: " + name;
        return std::nullopt;
    }
    plat::CreateFolders(path->parent_path());
    return path;
}

bool BootstrapUpdater::LocalFileMatches(const std::filesystem::path& localPath, const std::string& sha256) {
    // A picture without a published hash never matches, so it is downloaded again each time the
    // picture phase runs.
    if (sha256.empty() || !plat::FileExists(localPath)) return false;
    auto bytes = plat::ReadAllBytes(localPath);
    return bytes && text::EqualsIgnoreCase(ComputeSha256(*bytes), sha256);
}

bool BootstrapUpdater::AtomicWrite(const std::filesystem::path& path, const plat::Bytes& data,
                                   std::string* error) {
    return plat::WriteAtomic(path, data, error);
}

std::string BootstrapUpdater::ComputeSha256(const plat::Bytes& data) { return plat::Sha256Hex(data); }

// The status line changes even when logVerbose is off. Inside this class the plain name Log means
// this method, which is why the engine's logger is written out as eng::Log.
void BootstrapUpdater::Log(const std::string& s) {
    if (logVerbose) eng::Log::Info("[BootstrapUpdater] " + s);
    SetStatus(s);
}

void BootstrapUpdater::UpdateProgress(int done, int total, const std::string& label) {
    // An empty list counts as complete and avoids a division by zero. With 3 of 4 done the bar
    // stands at 0.75; a failed picture changes the text but not the bar.
    SetProgress(total <= 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(total));
    SetStatus(Format("{0}  {1}/{2}", label, done, total));
    if (logVerbose) eng::Log::Info("[BootstrapUpdater] " + _status);
}

void BootstrapUpdater::SetProgress(float value) {
    // Kept even without a slider, because AwaitShowingTime() and Run() continue from this value.
    _progress = value;
    if (progressBar) progressBar->SetValue(value);
}

void BootstrapUpdater::SetStatus(std::string text) {
    // Stored before the label and the listeners are told, so all of them get the same text and the
    // latest status remains available when no label is assigned.
    _status = std::move(text);
    if (infoText) infoText->SetText(_status);
    OnStatusChanged.Invoke(_status);
}
