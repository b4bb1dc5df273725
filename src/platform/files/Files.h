// Files: whole-file reads and writes, atomic replacement, folder creation and file times.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using Bytes = std::vector<std::uint8_t>;

// Every helper reports failure by its result; an optional `error` receives the system's reason.
std::optional<Bytes> ReadAllBytes(const std::filesystem::path& path);
// The file's bytes as UTF-8 text; a leading UTF-8 byte-order mark is dropped.
std::optional<std::string> ReadAllText(const std::filesystem::path& path);

// Creates or truncates the file and writes the bytes in place (for files nobody reads back after a crash;
// everything the app keeps goes through WriteAtomic).
bool WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   std::string* error = nullptr);
bool WriteAllBytes(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);
// Replaces the file so that readers see either the old or the new content, never a partial one:
// the bytes go to path + ".tmp" (flushed to disk), the previous file is kept as path + ".bak"
// during the swap, then the temp file is renamed over the target and the ".bak" removed.
// With FlushMode::Batch the bytes only start on their way to disk and neither they nor the rename are
// durable on return (readers still never see a partial file); the caller makes a whole batch durable
// at once with SyncFiles and SyncFolder.
enum class FlushMode { EachWrite, Batch };
bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string* error = nullptr, FlushMode flush = FlushMode::EachWrite);
bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                 FlushMode flush = FlushMode::EachWrite);
// Makes the renames done in the folder durable.
void SyncFolder(const std::filesystem::path& folder);
// Makes the bytes of the files durable, several flushes in flight at once so that the file system
// commits them together.
void SyncFiles(const std::vector<std::filesystem::path>& files);
// Replaces the file in the same way with EF BB BF followed by the UTF-8 text.
bool WriteTextUtf8WithBom(const std::filesystem::path& path, std::string_view text,
                          std::string* error = nullptr);

// Clears what killed atomic writes left in `folder` (with `recursive`, in its subfolders too): an
// X + ".tmp" is a write that never got renamed and is removed; an X + ".bak" beside its X is removed,
// one whose X is missing becomes X again. No other file is touched. Gives how many were cleared.
int CleanAtomicWriteLeftovers(const std::filesystem::path& folder, bool recursive);

// Creates the folder and its missing parents; true when the folder exists afterwards.
bool CreateFolders(const std::filesystem::path& folder, std::string* error = nullptr);
// True for an existing regular file (or a link to one).
bool FileExists(const std::filesystem::path& path);

std::optional<std::chrono::system_clock::time_point> GetLastWriteTimeUtc(const std::filesystem::path& path);
bool SetLastWriteTimeUtc(const std::filesystem::path& path, std::chrono::system_clock::time_point time,
                         std::string* error = nullptr);

}  // namespace plat
