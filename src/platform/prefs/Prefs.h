// Prefs: the app's persistent key-value preferences (int, float, string), one flat key space.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class PrefsDatabase;
class WatchHistoryTable;

// A key holds one value of one type; setting a value of another type replaces it, and a Get of
// another type than the stored one gives the default. Every Set and Delete is on disk when it
// returns (file stores); failures are logged and reported by the result. Safe to use from several
// threads and by several processes sharing one file.
class Prefs {
public:
    static constexpr const char* FILE_NAME = "prefs.sqlite3";

    // A store kept in `file` (SQLite). A damaged or unreadable file is logged, moved aside and
    // replaced by a fresh one; when no file can be used at all, the store lives in memory.
    static std::unique_ptr<Prefs> OpenFile(const std::filesystem::path& file);
    // A store that lives only as long as the object (for tests).
    static std::unique_ptr<Prefs> InMemory();

    // The process-wide store, opened at first use in the persistent data folder.
    static Prefs& Instance();
    // Installs `prefs` as the process-wide store (nullptr: reopen the default at next use) and
    // returns the previous one. References obtained from Instance() before the call are invalid after it.
    static std::unique_ptr<Prefs> SetInstance(std::unique_ptr<Prefs> prefs);

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // The stored keys that begin with `prefix`, in byte order.
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes are already durable; this folds the write-ahead log into the main file.
    bool Save();

    // The watch history's table, in the same file.
    WatchHistoryTable& WatchHistory();

private:
    explicit Prefs(std::unique_ptr<PrefsDatabase> database);

    std::unique_ptr<PrefsDatabase> _database;
    std::unique_ptr<WatchHistoryTable> _watchHistory;
};

}  // namespace plat
