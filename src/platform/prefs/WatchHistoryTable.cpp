// WatchHistoryTable: upserts and pruning in one transaction, reads by day, bound parameters only.
#include "platform/prefs/WatchHistoryTable.h"

#include "engine/core/Log.h"
#include "platform/prefs/SqliteStatement.h"

namespace plat {
namespace {

using sqlite::RunOnce;
using sqlite::Statement;

// Stores and queries watched seconds per channel and day over the preferences' SQLite connection.
// Add runs AddRow and then Prune inside one transaction, while the reads and Clear each run a
// single statement. These operations hold the mutex shared with the connection's other users, so
// no other holder of it can slip a statement into the open transaction. Failures are logged and
// come back as false, an empty string or a shortened list.
constexpr const char* ADD_SECONDS =
    "INSERT INTO watch_history (day, channel_id, channel_name, seconds) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (day, channel_id) DO UPDATE SET seconds = seconds + excluded.seconds, "
    "channel_name = excluded.channel_name";
constexpr const char* PRUNE = "DELETE FROM watch_history WHERE day < ?1";
constexpr const char* ROWS_FROM =
    "SELECT day, channel_id, channel_name, seconds FROM watch_history WHERE day >= ?1 "
    "ORDER BY day, channel_id";

// A conflict on day and channel adds up: 30 stored seconds plus a row of 45 leave 75. The texts
// are bound without a copy, so `row` must outlive the statement; a failed bind makes Step return
// that error.
bool AddRow(sqlite3* connection, const WatchTimeRow& row) {
    Statement statement(connection, ADD_SECONDS);
    statement.Bind(1, row.day);
    statement.Bind(2, row.channelId);
    statement.Bind(3, row.channelName);
    statement.Bind(4, row.seconds);
    return statement.Step() == SQLITE_DONE;
}

// Days compare as text, which is calendar order for fixed-width yyyyMMdd; `keepFromDay` itself
// stays.
bool Prune(sqlite3* connection, std::string_view keepFromDay) {
    Statement statement(connection, PRUNE);
    statement.Bind(1, keepFromDay);
    return statement.Step() == SQLITE_DONE;
}

void LogFailure(const char* action, sqlite3* connection) {
    eng::Log::Error(std::string("[Prefs] Watch history ") + action +
                    " failed: " + sqlite3_errmsg(connection));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const WatchTimeRow& row) {
    return out << row.day << ' ' << row.channelId << " (" << row.channelName << ") " << row.seconds;
}

WatchHistoryTable::WatchHistoryTable(sqlite3* connection, std::mutex& mutex)
    : _connection(connection), _mutex(mutex) {}

bool WatchHistoryTable::Add(const std::vector<WatchTimeRow>& additions, std::string_view keepFromDay) {
    std::lock_guard lock(_mutex);
    // The write lock is taken at the start, so the transaction cannot fail half-way on another writer.
    if (RunOnce(_connection, "BEGIN IMMEDIATE") != SQLITE_DONE) {
        LogFailure("write", _connection);
        return false;
    }
    // The first failure skips the remaining steps, so COMMIT runs only after the rows and the
    // prune succeeded. Empty `additions` still prune.
    bool written = true;
    for (const auto& row : additions) written = written && AddRow(_connection, row);
    written = written && Prune(_connection, keepFromDay);
    written = written && RunOnce(_connection, "COMMIT") == SQLITE_DONE;
    if (written) return true;
    // Logged before the rollback, which would replace the connection's error message.
    LogFailure("write", _connection);
    RunOnce(_connection, "ROLLBACK");
    return false;
}

std::vector<WatchTimeRow> WatchHistoryTable::RowsFrom(std::string_view firstDay) const {
    std::lock_guard lock(_mutex);
    Statement statement(_connection, ROWS_FROM);
    statement.Bind(1, firstDay);
    std::vector<WatchTimeRow> rows;
    int code;
    // An error part-way is logged, and the rows read until then are still returned.
    while ((code = statement.Step()) == SQLITE_ROW)
        rows.push_back({statement.TextColumn(0), statement.TextColumn(1), statement.TextColumn(2),
                        sqlite3_column_int64(statement.Get(), 3)});
    if (code != SQLITE_DONE) LogFailure("read", _connection);
    return rows;
}

std::string WatchHistoryTable::LatestDayBefore(std::string_view day) const {
    std::lock_guard lock(_mutex);
    Statement statement(_connection, "SELECT max(day) FROM watch_history WHERE day < ?1");
    statement.Bind(1, day);
    // max() yields one row even when nothing matches; TextColumn turns its NULL into "", so having
    // no earlier day is not logged as a failure.
    if (statement.Step() == SQLITE_ROW) return statement.TextColumn(0);
    LogFailure("read", _connection);
    return "";
}

bool WatchHistoryTable::Clear() {
    std::lock_guard lock(_mutex);
    if (RunOnce(_connection, "DELETE FROM watch_history") == SQLITE_DONE) return true;
    LogFailure("clear", _connection);
    return false;
}

}  // namespace plat
