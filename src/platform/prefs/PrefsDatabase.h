// PrefsDatabase: the SQLite table behind Prefs (internal to the prefs folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace plat {

// A stored value keeps the type it was written with.
using PrefsValue = std::variant<std::int64_t, double, std::string>;

class PrefsDatabase {
public:
    // Opens `file`, moving a damaged one aside; falls back to memory when no file can be used.
    static std::unique_ptr<PrefsDatabase> OpenFile(const std::filesystem::path& file);
    static std::unique_ptr<PrefsDatabase> OpenInMemory();
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    std::optional<PrefsValue> Read(std::string_view key) const;
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
    bool Write(std::string_view key, const PrefsValue& value);
    bool Delete(std::string_view key);
    bool DeleteAll();
    bool Checkpoint();

    // For the other tables of the same file (the watch history): the connection and its lock.
    sqlite3* Connection() const { return _connection; }
    std::mutex& Mutex() const { return _mutex; }

private:
    explicit PrefsDatabase(sqlite3* connection);

    sqlite3* _connection;
    mutable std::mutex _mutex;
};

}  // namespace plat
