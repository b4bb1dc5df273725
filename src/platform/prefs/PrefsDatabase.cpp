// PrefsDatabase: values in memory, changes written at once or kept and retried by a writer thread,
// faults told from damage, a damaged file repaired from what it still holds and the backup copy.
#include "platform/prefs/PrefsDatabase.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/SqliteStatement.h"

namespace plat {
namespace {

using namespace std::chrono_literals;
using prefsfile::Batch;
using prefsfile::Opened;
using prefsfile::Snapshot;

// A write on the caller's thread waits this long at most for the connection and for a lock held by
// another process, so a locked file costs well under a frame; the writer thread does the rest.
constexpr auto CONNECTION_WAIT = 3ms;
constexpr int WRITE_BUSY_MS = 3;
// Opening may wait a little longer for a process that is setting up the same new file.
constexpr int OPEN_BUSY_MS = 200;
// How often the writer thread tries again: soon for a lock, less often for a full disk or a folder
// that cannot be written.
constexpr auto RETRY_AFTER_LOCK = 100ms;
constexpr auto RETRY_AFTER_FAULT = 1s;
// A backup copy after a successful write, at most this often (and at closing when none is fresher).
constexpr auto BACKUP_INTERVAL = std::chrono::minutes(5);
// Closing waits this long at most for the changes that are still waiting.
constexpr auto CLOSING_WAIT = 500ms;

PrefsWriteFault FaultOf(int code, int systemError) {
    const int primary = code & 0xFF;
    if (primary == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT) return PrefsWriteFault::DiskFull;
    if (sqlite::IsBusy(code)) return PrefsWriteFault::Locked;
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
        systemError == EROFS || systemError == EACCES || systemError == EPERM)
        return PrefsWriteFault::ReadOnly;
    return PrefsWriteFault::Failing;
}

const char* FaultText(PrefsWriteFault fault) {
    switch (fault) {
        case PrefsWriteFault::DiskFull: return "the disk is full";
        case PrefsWriteFault::ReadOnly: return "the file cannot be written";
        case PrefsWriteFault::Locked: return "another process holds its lock";
        case PrefsWriteFault::Failing: return "the file refuses writes";
        case PrefsWriteFault::None: break;
    }
    return "";
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    auto result = path;
    // Appends to the file name without a separator, as SQLite names its side files:
    // "prefs.sqlite3" and "-wal" give "prefs.sqlite3-wal".
    result += suffix;
    return result;
}

// Renames the file (and its write-ahead log) to a free "<file>.damaged-<UTC time>[-n]" name.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = ".damaged-" + prefsfile::UtcStamp();
    std::error_code code;
    auto aside = WithSuffix(file, base);
    for (int n = 2; std::filesystem::exists(aside, code); ++n) aside = WithSuffix(file, base + "-" + std::to_string(n));
    std::filesystem::rename(file, aside, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    // The write-ahead log goes with it when it holds anything (reading the file may have made an empty one).
    std::error_code ignored;
    const auto log = WithSuffix(file, "-wal");
    if (std::filesystem::exists(log, ignored) && std::filesystem::file_size(log, ignored) > 0)
        std::filesystem::rename(log, WithSuffix(aside, "-wal"), ignored);
    std::filesystem::remove(log, ignored);
    std::filesystem::remove(WithSuffix(file, "-shm"), ignored);
    return aside;
}

// Every value and row of `snapshot`, as changes to write into an empty file.
Batch AllOf(const Snapshot& snapshot) {
    Batch batch;
    for (const auto& [key, value] : snapshot.values) batch.keys.emplace(key, value);
    batch.watchAdditions = snapshot.watch;
    return batch;
}

std::vector<std::string> KeysOf(const Snapshot& snapshot) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : snapshot.values) keys.push_back(key);
    return keys;
}

}  // namespace

std::filesystem::path PrefsDatabase::BackupOf(const std::filesystem::path& file) { return WithSuffix(file, ".backup"); }

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenFile(const std::filesystem::path& file) {
    std::unique_ptr<PrefsDatabase> store(new PrefsDatabase(file));
    store->Open();
    store->_writer = std::thread([raw = store.get()] { raw->WriterLoop(); });
    return store;
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenInMemory() {
    return std::unique_ptr<PrefsDatabase>(new PrefsDatabase({}));
}

PrefsDatabase::PrefsDatabase(std::filesystem::path file) : _file(std::move(file)), _inMemory(_file.empty()) {}

PrefsDatabase::~PrefsDatabase() {
    if (_inMemory) return;
    {
        std::lock_guard lock(_stateMutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_writer.joinable()) _writer.join();
    if (!WaitUntilWritten(CLOSING_WAIT))
        eng::Log::Error("[Prefs] Closing with changes that could not be written to " + _file.string() + ".");
    {
        std::lock_guard lock(_connectionMutex);
        _connection.reset();
    }
    WriteBackupIfDue(true);
}

// --- Opening ----------------------------------------------------------------------------------------

void PrefsDatabase::Open() {
    std::string folderError;
    if (_file.has_parent_path()) CreateFolders(_file.parent_path(), &folderError);
    Opened opened = prefsfile::OpenWritable(_file, OPEN_BUSY_MS);
    // SQLite opens a file it may not write read-only without a word: that is a fault, read below.
    if (opened.connection && sqlite3_db_readonly(opened.connection.get(), "main") == 1)
        opened = Opened{nullptr, SQLITE_READONLY, EROFS, "the file or its folder is read-only"};
    if (opened.connection) {
        Snapshot snapshot;
        const int code = prefsfile::ReadAll(opened.connection.get(), snapshot);
        if (code == SQLITE_DONE) {
            _values = std::move(snapshot);
            _connection = std::move(opened.connection);
            _lastBackup = GetLastWriteTimeUtc(BackupOf(_file)).value_or(std::chrono::system_clock::time_point{});
            return;
        }
        opened.code = code;
        opened.systemError = prefsfile::SystemError(opened.connection.get());
        opened.message = prefsfile::ErrorText(opened.connection.get());
        opened.connection.reset();
    }
    if (prefsfile::IsDamage(opened.code) && FileExists(_file)) return RepairDamagedFile(opened.message);
    if (!folderError.empty()) opened.message += "; " + folderError;
    UseFaultyFile(opened);
}

// The file cannot be written now: its values are read (read-only if need be) and stay in force, and
// the writer thread writes the changes once it can. A file that cannot even be read leaves the
// backup copy, if any, in force.
void PrefsDatabase::UseFaultyFile(const Opened& failed) {
    _fault = FaultOf(failed.code, failed.systemError);
    Opened reading = FileExists(_file) ? prefsfile::OpenReadOnly(_file) : Opened{};
    Snapshot snapshot;
    int code = reading.connection ? prefsfile::ReadAll(reading.connection.get(), snapshot) : SQLITE_CANTOPEN;
    if (prefsfile::IsDamage(code)) {
        snapshot = prefsfile::Salvage(_file);
        code = SQLITE_DONE;
    }
    if (code == SQLITE_DONE) {
        _values = std::move(snapshot);
        eng::Log::Error("[Prefs] Cannot write " + _file.string() + " (" + failed.message +
                        "): its values are used as they are and changes are kept until it can be written.");
        return;
    }
    if (LoadBackupInto(_values, nullptr)) {
        eng::Log::Error("[Prefs] Cannot read " + _file.string() + " (" + failed.message +
                        "): the backup copy's values are used and changes are kept until it can be written.");
        return;
    }
    eng::Log::Error("[Prefs] Cannot open " + _file.string() + " (" + failed.message +
                    "): preferences are kept in memory only.");
}

// Adds the backup copy's values and rows that `snapshot` lacks; gives the copy's time when it could be read.
std::optional<std::chrono::system_clock::time_point> PrefsDatabase::LoadBackupInto(
    Snapshot& snapshot, std::vector<std::string>* addedKeys) const {
    const auto backup = BackupOf(_file);
    if (!FileExists(backup)) return std::nullopt;
    Opened reading = prefsfile::OpenReadOnly(backup);
    Snapshot copy;
    if (!reading.connection || prefsfile::ReadAll(reading.connection.get(), copy) != SQLITE_DONE) return std::nullopt;
    for (auto& [key, value] : copy.values) {
        if (snapshot.values.emplace(key, value).second && addedKeys) addedKeys->push_back(key);
    }
    for (auto& [key, row] : copy.watch) snapshot.watch.emplace(key, row);
    return GetLastWriteTimeUtc(backup);
}

// What can be read of the damaged file and, for what it lost, the backup copy go into a new file;
// the damaged one is kept aside.
void PrefsDatabase::RepairDamagedFile(const std::string& damage) {
    Snapshot recovered = prefsfile::Salvage(_file);
    _repair.repaired = true;
    _repair.keysRecovered = KeysOf(recovered);
    _repair.backupTime = LoadBackupInto(recovered, &_repair.keysFromBackup);
    _values = std::move(recovered);
    _pending = AllOf(_values);

    std::string moveError;
    auto aside = MoveAside(_file, moveError);
    if (!aside) {
        eng::Log::Error("[Prefs] Damaged preferences file (" + damage + ") that cannot be set aside: " + moveError);
        _fault = PrefsWriteFault::Failing;
        return;
    }
    eng::Log::Error("[Prefs] Damaged preferences file (" + damage + "): set aside as " + aside->string() + "; " +
                    std::to_string(_repair.keysRecovered.size()) + " values read back from it and " +
                    std::to_string(_repair.keysFromBackup.size()) + " from the backup copy go into a new file.");
    Opened fresh = prefsfile::OpenWritable(_file, OPEN_BUSY_MS);
    if (!fresh.connection) {
        NoteFault(FaultOf(fresh.code, fresh.systemError), fresh.message);
        return;
    }
    _connection = std::move(fresh.connection);
    std::lock_guard lock(_connectionMutex);
    WriteWithConnectionHeld();
}

// --- Reading ----------------------------------------------------------------------------------------

std::optional<PrefsValue> PrefsDatabase::Read(std::string_view key) const {
    std::lock_guard lock(_stateMutex);
    auto found = _values.values.find(key);
    if (found == _values.values.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> PrefsDatabase::KeysStartingWith(std::string_view prefix) const {
    std::lock_guard lock(_stateMutex);
    std::vector<std::string> keys;
    for (auto it = _values.values.lower_bound(prefix); it != _values.values.end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first);
    return keys;
}

std::vector<WatchTimeRow> PrefsDatabase::WatchRowsFrom(std::string_view firstDay) const {
    std::lock_guard lock(_stateMutex);
    std::vector<WatchTimeRow> rows;
    for (auto it = _values.watch.lower_bound(prefsfile::FirstKeyOf(firstDay)); it != _values.watch.end(); ++it)
        rows.push_back(it->second);
    return rows;
}

std::string PrefsDatabase::LatestWatchDayBefore(std::string_view day) const {
    std::lock_guard lock(_stateMutex);
    auto it = _values.watch.lower_bound(prefsfile::FirstKeyOf(day));
    return it == _values.watch.begin() ? std::string() : std::get<0>(std::prev(it)->first);
}

PrefsWriteFault PrefsDatabase::WriteFault() const {
    std::lock_guard lock(_stateMutex);
    return _fault;
}

PrefsRepair PrefsDatabase::Repair() const {
    std::lock_guard lock(_stateMutex);
    return _repair;
}

// --- Changing ---------------------------------------------------------------------------------------

bool PrefsDatabase::Write(std::string_view key, const PrefsValue& value) {
    Batch change;
    change.keys.emplace(std::string(key), value);
    return Change(std::move(change));
}

bool PrefsDatabase::WriteAll(const std::vector<std::pair<std::string, PrefsValue>>& rows) {
    Batch change;
    for (const auto& [key, value] : rows) change.keys.insert_or_assign(key, value);
    return Change(std::move(change));
}

bool PrefsDatabase::Delete(std::string_view key) {
    Batch change;
    change.keys.emplace(std::string(key), std::nullopt);
    return Change(std::move(change));
}

bool PrefsDatabase::DeleteAll() {
    Batch change;
    change.clearKeys = true;
    return Change(std::move(change));
}

bool PrefsDatabase::AddWatchTime(const std::vector<WatchTimeRow>& additions, std::string_view keepFromDay) {
    Batch change;
    for (const auto& row : additions) {
        if (row.seconds <= 0) continue;
        WatchTimeRow added = row;
        added.seconds = std::min(row.seconds, prefsfile::MAX_SECONDS_A_DAY);
        Batch one;
        one.watchAdditions.emplace(prefsfile::KeyOf(row), added);
        change.Merge(std::move(one));
    }
    change.keepWatchFromDay = std::string(keepFromDay);
    return Change(std::move(change));
}

bool PrefsDatabase::ClearWatchTime(const std::optional<std::string>& childId) {
    Batch change;
    if (childId)
        change.clearWatchOfChildren.insert(*childId);
    else
        change.clearWatch = true;
    return Change(std::move(change));
}

// The change is in force at once (the values in memory); then it goes to the file with what waits.
bool PrefsDatabase::Change(Batch change) {
    {
        std::lock_guard lock(_stateMutex);
        Snapshot& values = _values;
        if (change.clearKeys) values.values.clear();
        for (const auto& [key, value] : change.keys) {
            if (value) values.values.insert_or_assign(key, *value);
            else if (auto found = values.values.find(key); found != values.values.end()) values.values.erase(found);
        }
        prefsfile::ApplyWatchChange(change, values.watch);
        if (_inMemory) return true;
        _pending.Merge(std::move(change));
        // While the file refuses writes, the writer thread alone tries again: the caller waits for nothing.
        if (_fault != PrefsWriteFault::None) {
            _wake.notify_all();
            return false;
        }
    }
    return WriteNow(CONNECTION_WAIT);
}

bool PrefsDatabase::WriteNow(std::chrono::milliseconds lockWait) {
    std::unique_lock connection(_connectionMutex, std::defer_lock);
    if (!connection.try_lock_for(lockWait)) {
        _wake.notify_all();
        return false;
    }
    return WriteWithConnectionHeld();
}

// Writes everything that waits in one transaction; on failure it waits again, for the writer thread.
bool PrefsDatabase::WriteWithConnectionHeld() {
    Batch batch;
    {
        std::lock_guard lock(_stateMutex);
        std::swap(batch, _pending);
    }
    if (batch.Empty()) return true;
    int code = SQLITE_CANTOPEN;
    int systemError = 0;
    if (_connection) {
        sqlite3_busy_timeout(_connection.get(), WRITE_BUSY_MS);
        code = prefsfile::Apply(_connection.get(), batch, systemError);
    }
    if (code == SQLITE_DONE) {
        NoteFault(PrefsWriteFault::None, "");
        std::lock_guard lock(_stateMutex);
        _writtenSinceBackup = true;
        if (std::chrono::system_clock::now() - _lastBackup >= BACKUP_INTERVAL) _wake.notify_all();
        return _pending.Empty();
    }
    const std::string why = _connection ? sqlite3_errstr(code) : "not open for writing";
    const PrefsWriteFault fault = FaultOf(code, systemError);
    // A connection SQLite opened read-only stays so: the writer thread opens the file again.
    if (fault == PrefsWriteFault::ReadOnly) _connection.reset();
    {
        std::lock_guard lock(_stateMutex);
        batch.Merge(std::move(_pending));
        _pending = std::move(batch);
    }
    NoteFault(fault, why);
    _wake.notify_all();
    return false;
}

// Logs each change of the fault once (a full disk is not logged again at every write).
void PrefsDatabase::NoteFault(PrefsWriteFault fault, const std::string& why) {
    PrefsWriteFault before;
    {
        std::lock_guard lock(_stateMutex);
        before = std::exchange(_fault, fault);
    }
    if (fault == before) return;
    if (fault == PrefsWriteFault::None) {
        eng::Log::Info("[Prefs] The waiting changes are written to " + _file.string() + " again.");
    } else {
        eng::Log::Warning("[Prefs] Writing " + _file.string() + " failed (" + std::string(FaultText(fault)) + ": " +
                          why + "): the changes stay in force and are written once it works again.");
    }
}

bool PrefsDatabase::Checkpoint() {
    if (_inMemory) return true;
    std::unique_lock connection(_connectionMutex, std::defer_lock);
    if (!connection.try_lock_for(CONNECTION_WAIT)) return false;
    if (!WriteWithConnectionHeld()) return false;
    if (!_connection) return true;
    int code = sqlite3_wal_checkpoint_v2(_connection.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A checkpoint another connection is running is as good as ours: every write is already durable.
    return code == SQLITE_OK || sqlite::IsBusy(code);
}

bool PrefsDatabase::WaitUntilWritten(std::chrono::milliseconds timeout) {
    if (_inMemory) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard connection(_connectionMutex);
            if (!_connection) TryReopen();
            if (WriteWithConnectionHeld()) return true;
        }
        if (std::chrono::steady_clock::now() + RETRY_AFTER_LOCK / 4 >= deadline) return false;
        std::this_thread::sleep_for(RETRY_AFTER_LOCK / 4);
    }
}

// --- The writer thread ------------------------------------------------------------------------------

// With the connection held: a file that could not be opened for writing is tried again.
void PrefsDatabase::TryReopen() {
    Opened opened = prefsfile::OpenWritable(_file, WRITE_BUSY_MS);
    if (opened.connection) _connection = std::move(opened.connection);
}

void PrefsDatabase::WriterLoop() {
    std::unique_lock lock(_stateMutex);
    while (!_stopping) {
        const bool waiting = !_pending.Empty();
        const bool backupDue = _writtenSinceBackup && std::chrono::system_clock::now() - _lastBackup >= BACKUP_INTERVAL;
        if (!waiting && !backupDue) {
            _wake.wait(lock);
            continue;
        }
        if (waiting) {
            const bool soon = _fault == PrefsWriteFault::Locked || _fault == PrefsWriteFault::None;
            const auto pause = soon ? RETRY_AFTER_LOCK : RETRY_AFTER_FAULT;
            if (_wake.wait_for(lock, pause, [&] { return _stopping || _pending.Empty(); })) continue;
        }
        lock.unlock();
        // Only with changes waiting: a write of the caller's thread must not find the connection taken.
        if (waiting) {
            std::lock_guard connection(_connectionMutex);
            if (!_connection) TryReopen();
            WriteWithConnectionHeld();
        }
        WriteBackupIfDue(false);
        lock.lock();
    }
}

// After a successful write, at most every BACKUP_INTERVAL (or at closing, when the backup is older
// than the last write): a verified copy beside the file.
void PrefsDatabase::WriteBackupIfDue(bool closing) {
    {
        std::lock_guard lock(_stateMutex);
        const bool due = _writtenSinceBackup && _pending.Empty() &&
                         (closing || std::chrono::system_clock::now() - _lastBackup >= BACKUP_INTERVAL);
        if (!due) return;
        _writtenSinceBackup = false;
    }
    std::string error;
    if (!prefsfile::WriteBackup(_file, BackupOf(_file), error)) {
        eng::Log::Warning("[Prefs] Backup copy of " + _file.string() + " failed: " + error);
        return;
    }
    std::lock_guard lock(_stateMutex);
    _lastBackup = std::chrono::system_clock::now();
}

}  // namespace plat
