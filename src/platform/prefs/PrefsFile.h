// PrefsFile: the SQLite side of the preferences' file (internal to the prefs folder): opening it
// writable or read-only, its tables and their shape, reading every row, salvaging rows from a damaged
// file, applying a batch of changes in one transaction, and the verified backup copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs/WatchHistoryTable.h"

struct sqlite3;

namespace plat {

// A stored value keeps the type it was written with.
using PrefsValue = std::variant<std::int64_t, double, std::string>;

namespace prefsfile {

// A day's row of one child and channel: (day, child id, channel id), days first so that the rows
// before a day are one range.
using WatchKey = std::tuple<std::string, std::string, std::string>;
WatchKey KeyOf(const WatchTimeRow& row);
// The first key of `day`.
WatchKey FirstKeyOf(std::string_view day);

// Every row of the file, as read.
struct Snapshot {
    std::map<std::string, PrefsValue, std::less<>> values;
    std::map<WatchKey, WatchTimeRow> watch;
};

// Changes not yet in the file. Keys are written with their value, or deleted when it has none.
struct Batch {
    bool clearKeys = false;
    std::map<std::string, std::optional<PrefsValue>, std::less<>> keys;
    bool clearWatch = false;
    std::set<std::string> clearWatchOfChildren;       // every row of these children is deleted
    std::map<WatchKey, WatchTimeRow> watchAdditions;  // seconds to add to the stored rows
    std::string keepWatchFromDay;                     // rows of earlier days are deleted

    bool Empty() const;
    // Folds `later` (changes made after this batch) into this one.
    void Merge(Batch later);
};

// Applies a change's watch rows to rows in force (clears first, then additions, then the pruning).
void ApplyWatchChange(const Batch& change, std::map<WatchKey, WatchTimeRow>& rows);

// A day holds 86,400 seconds: a stored row never counts more.
constexpr std::int64_t MAX_SECONDS_A_DAY = 86400;

struct ConnectionCloser {
    void operator()(sqlite3* connection) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct Opened {
    Connection connection;
    int code = 0;             // SQLite's result code of the step that failed (0 when opened)
    int systemError = 0;      // errno of that step, when the system gave one
    std::string message;
};

// A damaged file (or one that is no database at all) cannot get better by waiting; anything else
// (a full disk, a lock, a read-only folder, an I/O error) is a fault of the moment.
bool IsDamage(int code);

// Opens `file` for reading and writing (made when missing) in WAL mode with full sync, checks it,
// moves aside each table of a shape other than the app's (a log line each, its valid rows copied
// into the new table) and makes the missing tables. Statements wait at most `busyMs` for a lock.
Opened OpenWritable(const std::filesystem::path& file, int busyMs);
// Opens an existing `file` for reading only, also in a read-only folder.
Opened OpenReadOnly(const std::filesystem::path& file);

// Reads every row; values out of range are left out. Returns SQLite's result code.
int ReadAll(sqlite3* connection, Snapshot& snapshot);
// Reads what can still be read from a damaged file, row by row.
Snapshot Salvage(const std::filesystem::path& file);

// Applies `batch` in one transaction (nothing of it on failure); returns SQLite's result code, with
// the errno behind a failure in `systemError`.
int Apply(sqlite3* connection, const Batch& batch, int& systemError);
// The errno behind the connection's last failure.
int SystemError(sqlite3* connection);
std::string ErrorText(sqlite3* connection);
// Now in UTC as "yyyyMMddTHHmmssZ", for the names of what is set aside.
std::string UtcStamp();

// Copies the file (through a connection of its own) into `backup` with SQLite's online backup,
// checks the copy and only then puts it in place. True when the new copy is in place.
bool WriteBackup(const std::filesystem::path& file, const std::filesystem::path& backup, std::string& error);

}  // namespace prefsfile
}  // namespace plat
