// ChannelImageSource: classifying image sources and resolving their paths inside their folders.
#include "catalogue/ChannelImageSource.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "platform/files/PathInFolder.h"

namespace {

// Sorts an image source by its prefix and turns it into a path. The local and relative forms are
// first cleaned into a relative path, then resolved inside their folder, which may refuse them.
// Backslashes are converted before anything else, so the later tests need to look for '/' only.
std::string WithForwardSlashes(std::string_view path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

}  // namespace

ImageSourceKind ChannelImageSource::KindOf(std::string_view src) {
    if (eng::text::StartsWith(src, "http", true)) return ImageSourceKind::Web;
    if (eng::text::StartsWith(src, LOCAL_PREFIX, true)) return ImageSourceKind::Local;
    if (eng::text::StartsWith(src, FILE_PREFIX, true)) return ImageSourceKind::File;
    return ImageSourceKind::Relative;
}

std::string ChannelImageSource::LocalRelativePath(std::string_view src) {
    // The min keeps substr in range, as it throws when the start lies past the end; a source
    // shorter than the prefix gives an empty path.
    std::string rest = WithForwardSlashes(src.substr(std::min(src.size(), LOCAL_PREFIX.size())));
    // For an empty or all-slash path the search gives npos, and erasing that many characters
    // clears it.
    rest.erase(0, rest.find_first_not_of('/'));
    return rest;
}

std::string ChannelImageSource::RelativeImagePath(std::string_view src) {
    std::string path = WithForwardSlashes(src);
    path.erase(0, path.find_first_not_of('/'));
    if (eng::text::StartsWith(path, IMAGES_FOLDER, true)) return path;
    // With no slash, npos + 1 wraps to 0 and the whole name is kept. "pics/logo.png" is cut at 5
    // and becomes "Channels/Images/logo.png".
    return std::string(IMAGES_FOLDER) + path.substr(path.find_last_of('/') + 1);
}

std::filesystem::path ChannelImageSource::FilePath(std::string_view src) {
    return std::filesystem::path(std::string(src.substr(std::min(src.size(), FILE_PREFIX.size()))));
}

std::optional<std::filesystem::path> ChannelImageSource::ResolveRelative(
    const std::filesystem::path& persistentFolder, std::string_view src) {
    // Begins with the images prefix in some casing, so both cuts below are in range:
    // "channels/images/a.png" splits into "channels/images" and "a.png".
    std::string path = RelativeImagePath(src);
    // The images folder as the source spells it (the prefix test ignores case), then the rest inside it.
    auto folderPart = std::string_view(path).substr(0, IMAGES_FOLDER.size() - 1);
    auto insidePart = std::string_view(path).substr(IMAGES_FOLDER.size());
    return plat::ResolveInsideFolder(persistentFolder / std::string(folderPart), insidePart);
}

std::optional<std::filesystem::path> ChannelImageSource::ResolveLocal(const std::filesystem::path& folder,
                                                                      std::string_view src) {
    return plat::ResolveInsideFolder(folder, LocalRelativePath(src));
}
