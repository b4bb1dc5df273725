// ChannelImageSource: the four forms of a channel's image source and where each one's picture lies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/ContentLayout.h"

enum class ImageSourceKind { Web, Local, File, Relative };

class ChannelImageSource {
public:
    static constexpr std::string_view LOCAL_PREFIX = "local://";
    static constexpr std::string_view FILE_PREFIX = "file://";
    static constexpr std::string_view IMAGES_FOLDER = plat::content::IMAGES_FOLDER;

    // Tested in this order, prefixes without regard to case: "http", "local://", "file://", else relative.
    static ImageSourceKind KindOf(std::string_view src);

    // The path after "local://" with leading '/' and '\' removed and '\' turned into '/'.
    static std::string LocalRelativePath(std::string_view src);
    // A relative source as a path under the persistent data folder: '\' becomes '/', leading '/' are
    // removed, and a path outside "Channels/Images/" (case ignored) becomes "Channels/Images/" plus
    // its last element.
    static std::string RelativeImagePath(std::string_view src);
    // The absolute path named by a "file://" source.
    static std::filesystem::path FilePath(std::string_view src);

    // Where a relative source's file would be: inside the persistent folder's "Channels/Images/",
    // or nothing when the path leaves that folder or names the folder itself.
    static std::optional<std::filesystem::path> ResolveRelative(const std::filesystem::path& persistentFolder,
                                                                std::string_view src);
    // Where a "local://" source's file would be under `folder`, or nothing when the path leaves it.
    static std::optional<std::filesystem::path> ResolveLocal(const std::filesystem::path& folder,
                                                             std::string_view src);
};
