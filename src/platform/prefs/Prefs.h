// Prefs: the app's persistent key-value preferences (int, float, string), one flat key space.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class PrefsDatabase;
class WatchHistoryTable;

// Why changes are waiting to reach the file (None: everything is in it).
enum class PrefsWriteFault { None, DiskFull, ReadOnly, Locked, Failing };

// What was done at opening with a damaged file: the readable values were carried into a new file
// and the missing ones taken from the backup copy (made at `backupTime`).
struct PrefsRepair {
    bool repaired = false;
    std::vector<std::string> keysRecovered;   // read back from the damaged file
    std::vector<std::string> keysFromBackup;  // taken from the backup copy
    std::optional<std::chrono::system_clock::time_point> backupTime;
};

// A key holds one value of one type; setting a value of another type replaces it, and a Get of
// another type than the stored one (or out of its range) gives the default. Every Set and Delete is
// in force at once; it returns true when it is also on disk (file stores). A change the file cannot
// take now (a full disk, a lock held by another process, a read-only folder) is kept, logged, and
// written by a writer thread as soon as the file takes it; a write never waits on a lock for more
// than a few milliseconds. Safe to use from several threads and by several processes sharing one
// file (each process sees the values it read at opening and its own changes).
class Prefs {
public:
    static constexpr const char* FILE_NAME = "prefs.sqlite3";

    // A store kept in `file` (SQLite). A file that cannot be written is read and used as it is; a
    // damaged one is moved aside and what can be read of it, completed from the backup copy
    // (`file` + ".backup", made after writes at most every few minutes), goes into a new file.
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
    // Sets every pair as one change: all in force at once and written to the file in one transaction
    // (none of them when the process dies on the way); true when they are in the file.
    bool SetInts(const std::vector<std::pair<std::string, int>>& values);

    bool HasKey(std::string_view key) const;
    // The stored keys that begin with `prefix`, in byte order.
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes what is waiting and folds the write-ahead log into the main file; true when nothing waits.
    bool Save();

    PrefsWriteFault WriteFault() const;
    const PrefsRepair& Repair() const;
    // Waits up to `timeout` for the waiting changes to reach the file; true when none is left.
    bool WaitUntilWritten(std::chrono::milliseconds timeout);

    // The watch history's table, in the same file.
    WatchHistoryTable& WatchHistory();

    // Told of every change to any store: the key set or deleted, or an empty key when any key may
    // have changed (everything deleted, another process-wide store installed). Listeners are called
    // on the main thread: at once for a change made there, at the next frame for one made elsewhere.
    using ChangeListener = std::function<void(std::string_view key)>;
    static int AddChangeListener(ChangeListener listener);
    static void RemoveChangeListener(int id);

    // How many reads this store has answered so far (diagnostics: tests check that a screen at rest
    // does not query it every frame).
    std::uint64_t ReadCount() const { return _reads.load(std::memory_order_relaxed); }

private:
    explicit Prefs(std::unique_ptr<PrefsDatabase> database);
    void CountRead() const { _reads.fetch_add(1, std::memory_order_relaxed); }
    static void NotifyChanged(std::string_view key);
    // A change is in force whether or not it reached the file (`onDisk`): listeners hear of it.
    static bool Changed(std::string_view key, bool onDisk) {
        NotifyChanged(key);
        return onDisk;
    }

    std::unique_ptr<PrefsDatabase> _database;
    std::unique_ptr<WatchHistoryTable> _watchHistory;
    PrefsRepair _repair;
    mutable std::atomic<std::uint64_t> _reads{0};
};

}  // namespace plat
