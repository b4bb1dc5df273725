// PathInFolder: lexical resolution of a relative path that must not leave its folder.
#include "platform/files/PathInFolder.h"

#include <string>
#include <vector>

namespace plat {

// Walks the relative path name by name, keeping a stack of the names accepted so far, and joins
// what remains onto the folder. It works on the text alone and does not consult the disk.
std::optional<std::filesystem::path> ResolveInsideFolder(const std::filesystem::path& folder,
                                                         std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    std::filesystem::path given{std::string(relative)};
    if (given.is_absolute() || given.has_root_path()) return std::nullopt;

    std::vector<std::filesystem::path> parts;
    for (const auto& part : given) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." with nothing left to cancel would climb out: "a/../b" gives folder/b, while
            // "a/../../b" is refused at its second "..".
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return std::nullopt;

    std::filesystem::path resolved = folder;
    for (const auto& part : parts) resolved /= part;
    return resolved;
}

}  // namespace plat
