// ChannelImageLoader: the thumbnail routines, one per image source form, and the disk cache.
#include "catalogue/ChannelImageLoader.h"

#include "catalogue/ChannelImageSource.h"
#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/files/PathInFolder.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebRequest.h"
#include "platform/uri/Uri.h"

namespace {

void WarnRefusedPath(const std::string& src) {
    eng::Log::Warning("[Channels] Image path refused (leaves its folder): " + src);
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
    switch (ChannelImageSource::KindOf(src)) {
        case ImageSourceKind::Local:
            co_await loader.LoadLocal(src, onDone);
            break;
        case ImageSourceKind::Web:
            co_await loader.LoadWeb(src, onDone);
            break;
        case ImageSourceKind::File:
            co_await ReadPictureFile(ChannelImageSource::FilePath(src), onDone);
            break;
        case ImageSourceKind::Relative:
            co_await loader.LoadRelative(item, onDone);
            break;
    }
}

std::string ChannelImageLoader::FileUrl(const std::filesystem::path& path) {
    std::string url = "file://";
    for (const auto& part : path.lexically_normal()) {
        if (part == "/") continue;
        url += "/" + plat::Uri::EscapeDataString(part.string());
    }
    return url;
}

std::filesystem::path ChannelImageLoader::CacheFileFor(const std::string& webAddress) const {
    return persistentFolder / cacheFolderName / (plat::Sha1Hex(webAddress) + ".png");
}

eng::Routine ChannelImageLoader::LoadLocal(std::string src, TextureCallback onDone) const {
    std::string relative = ChannelImageSource::LocalRelativePath(src);
    auto persistentFile = plat::ResolveInsideFolder(persistentFolder, relative);
    if (!persistentFile) {
        WarnRefusedPath(src);
        onDone(nullptr);
        co_return;
    }
    if (plat::FileExists(*persistentFile)) {
        co_await ReadPictureFile(*persistentFile, onDone);
        co_return;
    }
    // The same relative path stays inside the read-only folder too.
    std::string url = FileUrl(readOnlyFolder / relative);
    co_await RequestTexture(url, [url, onDone](std::shared_ptr<eng::Texture2D> texture, std::string error) {
        if (!texture) eng::Log::Warning("[Channels] Read-only image missing: " + url + " - " + error);
        onDone(std::move(texture));
    });
}

eng::Routine ChannelImageLoader::LoadWeb(std::string src, TextureCallback onDone) const {
    std::string folderError;
    plat::CreateFolders(persistentFolder / cacheFolderName, &folderError);
    auto cacheFile = CacheFileFor(src);
    if (plat::FileExists(cacheFile)) {
        if (logVerbose) eng::Log::Info("[Channels] Hit cache: " + cacheFile.string());
        co_await ReadPictureFile(cacheFile, onDone);
        co_return;
    }
    std::shared_ptr<eng::Texture2D> downloaded;
    std::string downloadError;
    co_await RequestTexture(src, [&](std::shared_ptr<eng::Texture2D> texture, std::string error) {
        downloaded = std::move(texture);
        downloadError = std::move(error);
    });
    if (!downloaded) {
        eng::Log::Warning("[Channels] Download failed: " + src + " - " + downloadError);
        onDone(nullptr);
        co_return;
    }
    WriteCache(cacheFile, *downloaded);
    onDone(std::move(downloaded));
}

eng::Routine ChannelImageLoader::LoadRelative(std::shared_ptr<ChannelItem> item, TextureCallback onDone) const {
    const std::string& src = item->image.src;
    auto file = ChannelImageSource::ResolveRelative(persistentFolder, src);
    if (file && plat::FileExists(*file)) {
        co_await ReadPictureFile(*file, onDone);
        co_return;
    }
    if (!file && ChannelImageSource::RelativeImagePath(src).size() > ChannelImageSource::IMAGES_FOLDER.size()) {
        WarnRefusedPath(src);
    }
    if (disableChannelIfImageMissing) item->enabled = false;
    onDone(nullptr);
}

void ChannelImageLoader::WriteCache(const std::filesystem::path& cacheFile, const eng::Texture2D& texture) const {
    std::vector<uint8_t> png;
    std::string error;
    // Written atomically: a partly written file would otherwise be a cache hit that never decodes.
    if (!plat::ImageCodec::EncodePng(texture, png, &error) || !plat::WriteAtomic(cacheFile, png, &error)) {
        eng::Log::Warning("[Channels] Cache write failed: " + error);
    }
}

eng::Routine ChannelImageLoader::RequestTexture(std::string url, RequestCallback onDone) {
    auto request = plat::WebRequest::Get(url);
    co_await request->SendAsync();
    if (request->Result() != plat::WebRequestResult::Success) {
        onDone(nullptr, request->Error());
        co_return;
    }
    std::string error;
    auto texture = request->Texture(&error);
    onDone(std::move(texture), std::move(error));
}

eng::Routine ChannelImageLoader::ReadPictureFile(std::filesystem::path path, TextureCallback onDone) {
    if (!plat::FileExists(path)) {
        onDone(nullptr);
        co_return;
    }
    co_await RequestTexture(FileUrl(path), [onDone](std::shared_ptr<eng::Texture2D> texture, std::string) {
        onDone(std::move(texture));
    });
}
