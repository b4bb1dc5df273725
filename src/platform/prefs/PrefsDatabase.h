// PrefsDatabase: the store behind Prefs (internal to the prefs folder): every value held in memory,
// each change written to the SQLite file at once when it can be, kept and retried by a writer thread
// when it cannot (a full disk, a lock, a read-only folder), and a damaged file repaired.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"

namespace plat {

class PrefsDatabase {
public:
    // Opens `file`: a damaged one is repaired, one that cannot be written is read and used as it is.
    static std::unique_ptr<PrefsDatabase> OpenFile(const std::filesystem::path& file);
    static std::unique_ptr<PrefsDatabase> OpenInMemory();
    // Writes what is still waiting (for a short while at most) and the backup when one is due.
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    std::optional<PrefsValue> Read(std::string_view key) const;
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
    // Each change is in force at once; true when it is also in the file.
    bool Write(std::string_view key, const PrefsValue& value);
    // Every row in force at once; true when all of them are in the file too, written in one batch.
    bool WriteAll(const std::vector<std::pair<std::string, PrefsValue>>& rows);
    bool Delete(std::string_view key);
    bool DeleteAll();
    bool Checkpoint();

    bool AddWatchTime(const std::vector<WatchTimeRow>& additions, std::string_view keepFromDay);
    std::vector<WatchTimeRow> WatchRowsFrom(std::string_view firstDay) const;
    std::string LatestWatchDayBefore(std::string_view day) const;
    // Every row, or the rows of one child.
    bool ClearWatchTime(const std::optional<std::string>& childId);

    PrefsWriteFault WriteFault() const;
    PrefsRepair Repair() const;
    bool WaitUntilWritten(std::chrono::milliseconds timeout);

    // The backup copy of `file`.
    static std::filesystem::path BackupOf(const std::filesystem::path& file);

private:
    explicit PrefsDatabase(std::filesystem::path file);

    void Open();
    void UseFaultyFile(const prefsfile::Opened& failed);
    void RepairDamagedFile(const std::string& damage);
    std::optional<std::chrono::system_clock::time_point> LoadBackupInto(prefsfile::Snapshot& snapshot,
                                                                      std::vector<std::string>* addedKeys) const;
    bool Change(prefsfile::Batch change);
    bool WriteNow(std::chrono::milliseconds lockWait);
    bool WriteWithConnectionHeld();
    void NoteFault(PrefsWriteFault fault, const std::string& why);
    void TryReopen();
    void WriterLoop();
    void WriteBackupIfDue(bool closing);

    const std::filesystem::path _file;
    const bool _inMemory;

    // What is in force and what is not in the file yet (both under _stateMutex).
    mutable std::mutex _stateMutex;
    prefsfile::Snapshot _values;
    prefsfile::Batch _pending;
    PrefsWriteFault _fault = PrefsWriteFault::None;
    PrefsRepair _repair;
    bool _writtenSinceBackup = false;
    std::chrono::system_clock::time_point _lastBackup{};
    bool _stopping = false;
    std::condition_variable _wake;

    // The file's connection: null while none can write it (under _connectionMutex).
    std::timed_mutex _connectionMutex;
    prefsfile::Connection _connection;

    std::thread _writer;
};

}  // namespace plat
