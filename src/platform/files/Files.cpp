// Files: POSIX-backed whole-file I/O with fsync'ed atomic replacement.
#include "platform/files/Files.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/WorkerPool.h"
#include "platform/files/UniqueFd.h"

namespace plat {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

void SetError(std::string* error, std::string_view action, const std::filesystem::path& path, int code) {
    if (error) *error = std::string(action) + " " + path.string() + ": " + std::strerror(code);
}

bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Buffered: left to the system. WritingBack: on its way to disk (not waited for). Synced: on disk.
constexpr size_t kFilesPerSyncThread = 16;
constexpr size_t kMostSyncThreads = 8;

// Starts writing the file's dirty pages back without waiting, so a later flush finds little to do.
void StartWriteBack(int fd) {
#ifdef __linux__
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

enum class Durability { Buffered, WritingBack, Synced };

// Writes the chunks in order into a created or truncated file, as durable as asked on return.
bool WriteChunks(const std::filesystem::path& path, std::initializer_list<std::string_view> chunks,
                 Durability durability, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "open", path, errno);
        return false;
    }
    bool ok = true;
    for (auto chunk : chunks) ok = ok && WriteFully(fd, chunk.data(), chunk.size());
    if (ok && durability == Durability::Synced) ok = ::fsync(fd) == 0;
    if (ok && durability == Durability::WritingBack) StartWriteBack(fd);
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) SetError(error, "write", path, failure);
    return ok;
}

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    auto result = path;
    result += suffix;
    return result;
}

// Keeps the current file reachable as `backup` (a hard link, else a copy). The swap itself is an
// atomic rename, so a backup that cannot be made does not stop it.
void KeepBackup(const std::filesystem::path& path, const std::filesystem::path& backup) {
    ::unlink(backup.c_str());
    if (::link(path.c_str(), backup.c_str()) == 0) return;
    std::error_code ignored;
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, ignored);
}

}  // namespace

void SyncFiles(const std::vector<std::filesystem::path>& files) {
    const size_t helpers = std::min(files.size() / kFilesPerSyncThread, kMostSyncThreads - 1);
    eng::WorkerPool::ForEach(files.size(), helpers, [&files](size_t i) {
        const UniqueFd fd(::open(files[i].c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.IsValid()) ::fdatasync(fd.Get());
    });
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

// Writes the chunks to path + ".tmp" (on disk when done), keeps the previous file as path + ".bak" during
// the swap, renames the temp file over the target and removes the backup; with FlushMode::Batch
// the folder is not flushed here (the caller's SyncFolder does it once for many writes).
bool WriteChunksAtomic(const std::filesystem::path& path, std::initializer_list<std::string_view> chunks,
                       std::string* error, FlushMode flush = FlushMode::EachWrite) {
    const auto temp = WithSuffix(path, ".tmp");
    const auto backup = WithSuffix(path, ".bak");
    const auto durability = flush == FlushMode::EachWrite ? Durability::Synced : Durability::WritingBack;
    if (!WriteChunks(temp, chunks, durability, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    const bool hadPrevious = FileExists(path);
    if (hadPrevious) KeepBackup(path, backup);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "rename", temp, errno);
        ::unlink(temp.c_str());
        ::unlink(backup.c_str());
        return false;
    }
    if (flush == FlushMode::EachWrite) SyncFolder(path.parent_path());
    ::unlink(backup.c_str());  // also clears one left over by an interrupted earlier write
    return true;
}

}  // namespace

std::optional<Bytes> ReadAllBytes(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Bytes content;
    std::uint8_t buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        content.insert(content.end(), buffer, buffer + count);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return content;
}

std::optional<std::string> ReadAllText(const std::filesystem::path& path) {
    auto bytes = ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    std::string text(AsChars(*bytes));
    if (text.starts_with(UTF8_BOM)) text.erase(0, UTF8_BOM.size());
    return text;
}

bool WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   std::string* error) {
    return WriteAllBytes(path, AsChars(bytes), error);
}

bool WriteAllBytes(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return WriteChunks(path, {bytes}, Durability::Buffered, error);
}

bool WriteTextUtf8WithBom(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WriteChunksAtomic(path, {UTF8_BOM, text}, error);
}

bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error,
                 FlushMode flush) {
    return WriteAtomic(path, AsChars(bytes), error, flush);
}

bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                 FlushMode flush) {
    return WriteChunksAtomic(path, {bytes}, error, flush);
}

namespace {

// One leftover of a killed atomic write, or nothing to do for another file.
bool CleanLeftover(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const bool temp = name.ends_with(".tmp");
    if (!temp && !name.ends_with(".bak")) return false;
    auto target = file;
    target.replace_extension();
    if (target.filename().empty() || !std::filesystem::is_regular_file(file)) return false;
    if (!temp && !FileExists(target)) return ::rename(file.c_str(), target.c_str()) == 0;
    return ::unlink(file.c_str()) == 0;
}

}  // namespace

int CleanAtomicWriteLeftovers(const std::filesystem::path& folder, bool recursive) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    if (recursive) {
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            files.push_back(it->path());
    } else {
        for (auto it = std::filesystem::directory_iterator(folder, error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            files.push_back(it->path());
    }
    // The temporary files first: a ".bak" is judged once its target's fate is settled.
    std::stable_partition(files.begin(), files.end(), [](const auto& path) { return path.extension() == ".tmp"; });
    int cleared = 0;
    for (const auto& file : files) cleared += CleanLeftover(file) ? 1 : 0;
    return cleared;
}

bool CreateFolders(const std::filesystem::path& folder, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (std::filesystem::is_directory(folder)) return true;
    if (error) *error = "create " + folder.string() + ": " + (code ? code.message() : "not a folder");
    return false;
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::optional<std::chrono::system_clock::time_point> GetLastWriteTimeUtc(const std::filesystem::path& path) {
    std::error_code code;
    auto fileTime = std::filesystem::last_write_time(path, code);
    if (code) return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(fileTime));
}

bool SetLastWriteTimeUtc(const std::filesystem::path& path, std::chrono::system_clock::time_point time,
                         std::string* error) {
    std::error_code code;
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time), code);
    if (code && error) *error = "set time of " + path.string() + ": " + code.message();
    return !code;
}

}  // namespace plat
