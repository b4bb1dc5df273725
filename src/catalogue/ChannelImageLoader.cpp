// ChannelImageLoader: the thumbnail routines, one per image source form, and the disk cache.
#include "catalogue/ChannelImageLoader.h"

#include "catalogue/ChannelImageSource.h"
#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/files/PathInFolder.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/ImageLimits.h"
#include "platform/net/WebRequest.h"
#include "platform/uri/Uri.h"

namespace {

void WarnRefusedPath(const std::string& src) {
    eng::Log::Warning("[Channels] Image path refused (leaves its folder): " + src);
}

// True for a relative source that resolves to "Channels/Images/" itself (such as an empty one): a
// missing picture, not a path that leaves its folder.
bool NamesTheImagesFolderItself(std::string_view src) {
    // The resolved path lies under the images folder in every case, so a length equal to the
    // folder's means that no file name follows it.
    return ChannelImageSource::RelativeImagePath(src).size() == ChannelImageSource::IMAGES_FOLDER.size();
}

}  // namespace

eng::Routine ChannelImageLoader::Load(ChannelImageLoader loader, std::shared_ptr<ChannelItem> item,
                                      TextureCallback onDone) {
    if (!item || item->image.src.empty()) {
        onDone(nullptr);
        co_return;
    }
    std::string src = item->image.src;
    if (loader.logVerbose) eng::Log::Info("[Channels] Load image for '" + item->id + "': " + src);
    // The chosen routine calls onDone on each of its paths, so nothing is called here after the
    // wait; a second call would break the promise of exactly one.
    eng::Routine step = loader.LoadFor(ChannelImageSource::KindOf(src), item, onDone);
    co_await std::move(step);
}

// A plain function, not a coroutine: it copies the loader, the source and the callback into the
// parameters of the routine it returns, so that routine does not depend on the references received
// here.
eng::Routine ChannelImageLoader::LoadFor(ImageSourceKind kind, const std::shared_ptr<ChannelItem>& item,
                                         const TextureCallback& onDone) const {
    switch (kind) {
        case ImageSourceKind::Local:
            return LoadLocal(*this, item->image.src, onDone);
        case ImageSourceKind::Web:
            return LoadWeb(*this, item->image.src, onDone);
        case ImageSourceKind::File:
            return ReadPictureFile(ChannelImageSource::FilePath(item->image.src), onDone);
        case ImageSourceKind::Relative:
            // Leaves the switch for the return below it, which also gives any other value a
            // routine.
            break;
    }
    return LoadRelative(*this, item, onDone);
}

std::string ChannelImageLoader::FileUrl(const std::filesystem::path& path) {
    std::string url = "file://";
    for (const auto& part : path.lexically_normal()) {
        if (part == "/") continue;
        url += "/" + plat::Uri::EscapeDataString(part.string());
    }
    return url;
}

// The hash gives a name of fixed length without slashes or other characters a file name cannot
// hold, whatever the address. The extension is ".png" because WriteCache encodes the picture
// again, whatever format was downloaded.
std::filesystem::path ChannelImageLoader::CacheFileFor(const std::string& webAddress) const {
    return persistentFolder / cacheFolderName / (plat::Sha1Hex(webAddress) + ".png");
}

eng::Routine ChannelImageLoader::LoadLocal(ChannelImageLoader loader, std::string src,
                                           TextureCallback onDone) {
    std::string relative = ChannelImageSource::LocalRelativePath(src);
    auto persistentFile = plat::ResolveInsideFolder(loader.persistentFolder, relative);
    if (!persistentFile) {
        WarnRefusedPath(src);
        onDone(nullptr);
        co_return;
    }
    // The persistent folder is looked at first, so a picture there takes the place of a read-only
    // one with the same relative path.
    if (plat::FileExists(*persistentFile)) {
        eng::Routine read = ReadPictureFile(*persistentFile, onDone);
        co_await std::move(read);
        co_return;
    }
    // The same relative path stays inside the read-only folder too.
    std::string url = FileUrl(loader.readOnlyFolder / relative);
    // There is no existence test for the read-only folder: a missing file comes back as a failed
    // request, which the callback logs before passing null on.
    eng::Routine request =
        RequestTexture(url, [url, onDone](std::shared_ptr<eng::Texture2D> texture, std::string error) {
            if (!texture) eng::Log::Warning("[Channels] Read-only image missing: " + url + " - " + error);
            onDone(std::move(texture));
        });
    co_await std::move(request);
}

eng::Routine ChannelImageLoader::LoadWeb(ChannelImageLoader loader, std::string src, TextureCallback onDone) {
    std::string folderError;
    // A folder that cannot be made does not end the load: the picture is still downloaded and
    // handed over, and WriteCache logs a write that fails.
    plat::CreateFolders(loader.persistentFolder / loader.cacheFolderName, &folderError);
    auto cacheFile = loader.CacheFileFor(src);
    if (plat::FileExists(cacheFile)) {
        if (loader.logVerbose) eng::Log::Info("[Channels] Hit cache: " + cacheFile.string());
        eng::Routine read = ReadPictureFile(cacheFile, onDone);
        co_await std::move(read);
        co_return;
    }
    std::shared_ptr<eng::Texture2D> downloaded;
    std::string downloadError;
    eng::Routine request =
        RequestTexture(src, [&](std::shared_ptr<eng::Texture2D> texture, std::string error) {
            downloaded = std::move(texture);
            downloadError = std::move(error);
        });
    co_await std::move(request);
    if (!downloaded) {
        eng::Log::Warning("[Channels] Download failed: " + src + " - " + downloadError);
        onDone(nullptr);
        co_return;
    }
    // Has to come before onDone, which takes the texture away by move. A failed write costs only
    // the cache entry; the picture is still delivered.
    WriteCache(cacheFile, *downloaded);
    onDone(std::move(downloaded));
}

eng::Routine ChannelImageLoader::LoadRelative(ChannelImageLoader loader, std::shared_ptr<ChannelItem> item,
                                              TextureCallback onDone) {
    const std::string& src = item->image.src;
    auto file = ChannelImageSource::ResolveRelative(loader.persistentFolder, src);
    if (file && plat::FileExists(*file)) {
        eng::Routine read = ReadPictureFile(*file, onDone);
        co_await std::move(read);
        co_return;
    }
    // An empty `file` has two causes: the path leaves the images folder, or it names the folder
    // itself. Only the first deserves a warning.
    if (!file && !NamesTheImagesFolderItself(src)) WarnRefusedPath(src);
    // Applies to missing and refused pictures alike, but not to a file that exists and fails to
    // decode. It is set before onDone so that the callback sees it, and it changes only this item
    // object; nothing is saved here.
    if (loader.disableChannelIfImageMissing) item->enabled = false;
    onDone(nullptr);
}

void ChannelImageLoader::WriteCache(const std::filesystem::path& cacheFile, const eng::Texture2D& texture) {
    std::vector<uint8_t> png;
    std::string error;
    // Written atomically: a partly written file would otherwise be a cache hit that never decodes.
    if (!plat::ImageCodec::EncodePng(texture, png, &error) || !plat::WriteAtomic(cacheFile, png, &error)) {
        eng::Log::Warning("[Channels] Cache write failed: " + error);
    }
}

eng::Routine ChannelImageLoader::RequestTexture(std::string url, RequestCallback onDone) {
    auto request = plat::WebRequest::Get(url);
    // Pictures read from disk go through this routine as well, so the size limit holds for them
    // too.
    request->SetMaxBodyBytes(plat::MAX_IMAGE_BYTES);
    eng::Task<plat::WebRequestResult> sent = request->SendAsync();
    co_await sent;
    // Tested before the general result, so that an oversized picture is reported with its size and
    // not with the request's own error.
    if (request->BodyTooLarge()) {
        onDone(nullptr, plat::ImageTooBigText(request->ReceivedBytes()));
        co_return;
    }
    if (request->Result() != plat::WebRequestResult::Success) {
        onDone(nullptr, request->Error());
        co_return;
    }
    std::string error;
    // A body that arrived but is not a readable picture gives a null texture, with the reason in
    // `error`.
    auto texture = request->Texture(&error);
    onDone(std::move(texture), std::move(error));
}

eng::Routine ChannelImageLoader::ReadPictureFile(std::filesystem::path path, TextureCallback onDone) {
    if (!plat::FileExists(path)) {
        onDone(nullptr);
        co_return;
    }
    // The reason for a failure is dropped here: callers get null for a missing file, an oversized
    // one and one that does not decode.
    eng::Routine request = RequestTexture(
        FileUrl(path),
        [onDone](std::shared_ptr<eng::Texture2D> texture, std::string) { onDone(std::move(texture)); });
    co_await std::move(request);
}
