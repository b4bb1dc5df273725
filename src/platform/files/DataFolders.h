// DataFolders: where the app keeps its own data (persistent) and where its shipped content lives (read-only).
#pragma once

#include <filesystem>
#include <string>

namespace plat {

class DataFolders {
public:
    // The persistent data folder: the override if set, else $XDG_DATA_HOME/tavolin,
    // else ~/.local/share/tavolin. Created on first use.
    static std::filesystem::path Persistent();
    // The read-only data folder: the override if set, else the assets/ folder next to the
    // executable's install tree, else the source tree's assets/.
    static std::filesystem::path ReadOnly();
    // Where what can be made again is kept (the browser's cache): inside the persistent folder when
    // it is overridden (a run with a folder of its own keeps everything there), else
    // $XDG_CACHE_HOME/tavolin, else ~/.cache/tavolin. Created on first use.
    static std::filesystem::path Cache();

    // The user's documents folder: $XDG_DOCUMENTS_DIR when set, else XDG_DOCUMENTS_DIR of
    // user-dirs.dirs in $XDG_CONFIG_HOME (default ~/.config), "$HOME/…" or an absolute path as
    // xdg-user-dirs writes it; else the home folder.
    static std::filesystem::path Documents();

    // Whether files can be created in the persistent data folder (a probe file is written and
    // removed); false with the system's reason in *error.
    static bool IsPersistentWritable(std::string* error = nullptr);

    static void SetPersistentOverride(const std::filesystem::path& folder);
    static void SetReadOnlyOverride(const std::filesystem::path& folder);
    static void ClearOverrides();
};

}  // namespace plat
