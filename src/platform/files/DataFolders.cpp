// DataFolders: resolution of the persistent and read-only data folders.
#include "platform/files/DataFolders.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <mutex>
#include <system_error>

namespace plat {
namespace {

// A static inside a function is built at its first use, so the folders can also be asked for while
// other globals are being constructed. The mutex guards both overrides below.
std::mutex& FoldersMutex() {
    static std::mutex mutex;
    return mutex;
}
// An empty path means no override. The reference is to be used only while FoldersMutex is held.
std::filesystem::path& PersistentOverride() {
    static std::filesystem::path folder;
    return folder;
}
std::filesystem::path& ReadOnlyOverride() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return (home && *home) ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

std::filesystem::path DefaultPersistent() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "tavolin";
    return Home() / ".local" / "share" / "tavolin";
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file (shell assignments, one a line:
// XDG_DOCUMENTS_DIR="$HOME/Documents"); empty when absent or not a "$HOME/…" or absolute path.
std::filesystem::path DocumentsInUserDirs(const std::filesystem::path& file) {
    // A file that cannot be opened makes the first getline fail, which ends in the empty result.
    std::ifstream in(file);
    constexpr std::string_view KEY = "XDG_DOCUMENTS_DIR=";
    for (std::string line; std::getline(in, line);) {
        // The key must start the line, so commented or indented assignments are passed over. The
        // first match decides: a malformed value there returns empty without reading on.
        if (!line.starts_with(KEY)) continue;
        std::string value = line.substr(KEY.size());
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        if (value == "$HOME") return Home();
        // "$HOME/Documents" loses its first 6 characters and leaves "Documents". The slash has to
        // go too: appending an absolute path with / would replace the home folder.
        if (value.starts_with("$HOME/")) return Home() / value.substr(6);
        if (value.starts_with('/')) return value;
        return {};
    }
    return {};
}

std::filesystem::path DefaultCache() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "tavolin";
    const char* home = std::getenv("HOME");
    std::filesystem::path base =
        (home && *home) ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / ".cache" / "tavolin";
}

// Gives an empty path when the link cannot be read; the candidates in DefaultReadOnly are then
// relative to the working directory.
std::filesystem::path ExecutableFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path DefaultReadOnly() {
    auto exeFolder = ExecutableFolder();
    // The folder beside the executable wins over the installed one. For an executable in /usr/bin
    // the second candidate is /usr/bin/../share/tavolin/assets, returned as
    // /usr/share/tavolin/assets.
    for (auto candidate : {exeFolder / "assets", exeFolder / ".." / "share" / "tavolin" / "assets"}) {
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error))
            return std::filesystem::weakly_canonical(candidate);
    }
#ifdef TAVOLIN_SOURCE_ASSETS
    return TAVOLIN_SOURCE_ASSETS;
#else
    return exeFolder / "assets";
#endif
}

}  // namespace

std::filesystem::path DataFolders::Persistent() {
    std::filesystem::path folder;
    {
        // The lock covers only the choice of folder and is released before the disk is touched.
        // The default is worked out at each call, so it follows the environment.
        std::lock_guard lock(FoldersMutex());
        folder = PersistentOverride().empty() ? DefaultPersistent() : PersistentOverride();
    }
    // A folder that cannot be created is still returned; the failure shows when a file is opened
    // in it, as IsPersistentWritable does.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path DataFolders::Cache() {
    std::filesystem::path folder;
    {
        std::lock_guard lock(FoldersMutex());
        folder = PersistentOverride().empty() ? DefaultCache() : PersistentOverride() / "cache";
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path DataFolders::ReadOnly() {
    // Held while DefaultReadOnly runs, so nothing called from there may take FoldersMutex again:
    // std::mutex is not recursive. Unlike the other two folders, this one is not created.
    std::lock_guard lock(FoldersMutex());
    return ReadOnlyOverride().empty() ? DefaultReadOnly() : ReadOnlyOverride();
}

std::filesystem::path DataFolders::Documents() {
    // The environment's value is used as it stands; "$HOME" is expanded only in values read from
    // user-dirs.dirs.
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents) return documents;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configFolder = (config && *config) ? std::filesystem::path(config) : Home() / ".config";
    auto fromFile = DocumentsInUserDirs(configFolder / "user-dirs.dirs");
    return fromFile.empty() ? Home() : fromFile;
}

bool DataFolders::IsPersistentWritable(std::string* error) {
    const std::filesystem::path folder = Persistent();
    const std::filesystem::path probe = folder / ".write-probe";
    // Really creating a file also finds what permission bits do not show, such as a read-only
    // mount. "wb" reuses a probe left by an interrupted run.
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) {
        // errno is read before any other call can change it.
        if (error) *error = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return true;
}

// Takes effect at the next call; paths already handed out stay as they were. An empty folder
// brings the default back.
void DataFolders::SetPersistentOverride(const std::filesystem::path& folder) {
    std::lock_guard lock(FoldersMutex());
    PersistentOverride() = folder;
}

void DataFolders::SetReadOnlyOverride(const std::filesystem::path& folder) {
    std::lock_guard lock(FoldersMutex());
    ReadOnlyOverride() = folder;
}

void DataFolders::ClearOverrides() {
    std::lock_guard lock(FoldersMutex());
    PersistentOverride().clear();
    ReadOnlyOverride().clear();
}

}  // namespace plat
