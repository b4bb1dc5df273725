// PathInFolder: turns an outside-supplied relative path into a path that stays inside a folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace plat {

// folder / relative, with "." and ".." resolved lexically. Refused (empty result): an empty path,
// an absolute path, a path that climbs above the folder or ends at the folder itself, and a path
// holding a NUL character.
std::optional<std::filesystem::path> ResolveInsideFolder(const std::filesystem::path& folder,
                                                         std::string_view relative);

}  // namespace plat
