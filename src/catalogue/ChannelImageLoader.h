// ChannelImageLoader: turns a channel's image source into a texture: web pictures through a PNG cache
// named by the address's SHA-1, "local://" pictures from the persistent then the read-only folder,
// "file://" pictures, and relative pictures under "Channels/Images/".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/ChannelImageSource.h"
#include "catalogue/ChannelsDb.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "platform/files/ContentLayout.h"

class ChannelImageLoader {
public:
    using TextureCallback = std::function<void(std::shared_ptr<eng::Texture2D>)>;

    std::filesystem::path persistentFolder;
    std::filesystem::path readOnlyFolder;
    std::string cacheFolderName{plat::content::IMAGES_CACHE_FOLDER};
    bool disableChannelIfImageMissing = false;
    bool logVerbose = true;

    // Calls onDone exactly once, with a new texture or with null. The loader is copied into the
    // routine, so the routine does not depend on whoever made it.
    static eng::Routine Load(ChannelImageLoader loader, std::shared_ptr<ChannelItem> item,
                             TextureCallback onDone);

    // "file://" and the path, each part percent-escaped.
    static std::string FileUrl(const std::filesystem::path& path);
    std::filesystem::path CacheFileFor(const std::string& webAddress) const;

private:
    using RequestCallback = std::function<void(std::shared_ptr<eng::Texture2D>, std::string error)>;

    // The routine for the source's form. Awaited routines run as routines of their own, so each one
    // takes its loader by value and never reaches into the frame that awaits it.
    eng::Routine LoadFor(ImageSourceKind kind, const std::shared_ptr<ChannelItem>& item,
                         const TextureCallback& onDone) const;
    static eng::Routine LoadLocal(ChannelImageLoader loader, std::string src, TextureCallback onDone);
    static eng::Routine LoadWeb(ChannelImageLoader loader, std::string src, TextureCallback onDone);
    static eng::Routine LoadRelative(ChannelImageLoader loader, std::shared_ptr<ChannelItem> item,
                                     TextureCallback onDone);
    static void WriteCache(const std::filesystem::path& cacheFile, const eng::Texture2D& texture);

    // Reads the picture at `url` as a texture; calls back with null and the reason on failure.
    static eng::Routine RequestTexture(std::string url, RequestCallback onDone);
    // Calls back with the picture file at `path`, or with null when it is missing or unreadable.
    static eng::Routine ReadPictureFile(std::filesystem::path path, TextureCallback onDone);
};
