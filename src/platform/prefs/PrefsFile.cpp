// PrefsFile: opening, shape checks, reading, salvage, batched writes and the backup, on SQLite.
#include "platform/prefs/PrefsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "platform/prefs/SqliteStatement.h"

namespace plat::prefsfile {
namespace {

using sqlite::RetryWhileBusy;
using sqlite::RunOnce;
using sqlite::Statement;
using sqlite::Succeeded;

// The value column has no declared type, so SQLite keeps each value's own type (integer, real, text).
constexpr const char* PREFS_TABLE = "prefs";
constexpr const char* CREATE_PREFS = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)";
// The watch history: one row per local day ("yyyyMMdd"), child and channel, with the seconds watched.
constexpr const char* WATCH_TABLE = "watch_history";
constexpr const char* CREATE_WATCH =
    "CREATE TABLE watch_history (day TEXT NOT NULL, child_id TEXT NOT NULL, channel_id TEXT NOT NULL, "
    "channel_name TEXT NOT NULL, seconds INTEGER NOT NULL, PRIMARY KEY (day, child_id, channel_id))";
// The table before there were several children: its rows are the first child's.
constexpr const char* CREATE_WATCH_ONE_CHILD =
    "CREATE TABLE watch_history (day TEXT NOT NULL, channel_id TEXT NOT NULL, "
    "channel_name TEXT NOT NULL, seconds INTEGER NOT NULL, PRIMARY KEY (day, channel_id))";
constexpr const char* SELECT_WATCH = "SELECT day, channel_id, channel_name, seconds, child_id FROM watch_history";
constexpr const char* SELECT_WATCH_ONE_CHILD =
    "SELECT day, channel_id, channel_name, seconds, '1' FROM watch_history";

// What can be kept of a table that was moved aside: the rows whose columns have the app's types.
constexpr const char* COPY_PREFS =
    "INSERT OR IGNORE INTO prefs (key, value) SELECT key, value FROM \"%s\" "
    "WHERE typeof(key) = 'text' AND typeof(value) IN ('integer', 'real', 'text')";
constexpr const char* COPY_WATCH =
    "INSERT OR IGNORE INTO watch_history (day, child_id, channel_id, channel_name, seconds) "
    "SELECT day, child_id, channel_id, channel_name, min(max(seconds, 0), 86400) FROM \"%s\" "
    "WHERE typeof(day) = 'text' AND length(day) = 8 AND typeof(child_id) = 'text' AND typeof(channel_id) = 'text' "
    "AND typeof(channel_name) = 'text' AND typeof(seconds) = 'integer'";
constexpr const char* COPY_WATCH_ONE_CHILD =
    "INSERT OR IGNORE INTO watch_history (day, child_id, channel_id, channel_name, seconds) "
    "SELECT day, '1', channel_id, channel_name, min(max(seconds, 0), 86400) FROM \"%s\" "
    "WHERE typeof(day) = 'text' AND length(day) = 8 AND typeof(channel_id) = 'text' "
    "AND typeof(channel_name) = 'text' AND typeof(seconds) = 'integer'";

constexpr const char* ADD_SECONDS =
    "INSERT INTO watch_history (day, child_id, channel_id, channel_name, seconds) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (day, child_id, channel_id) DO UPDATE SET seconds = min(seconds + excluded.seconds, 86400), "
    "channel_name = excluded.channel_name";

// An earlier shape of a table the app made itself, and how its rows go into today's.
struct EarlierShape {
    const char* create;
    const char* copyRows;
};

struct Table {
    const char* name;
    const char* create;
    const char* copyValidRows;
    EarlierShape earlier;  // {nullptr, nullptr}: none
};
constexpr Table TABLES[] = {{PREFS_TABLE, CREATE_PREFS, COPY_PREFS, {nullptr, nullptr}},
                            {WATCH_TABLE, CREATE_WATCH, COPY_WATCH, {CREATE_WATCH_ONE_CHILD, COPY_WATCH_ONE_CHILD}}};

// SQLite's own formatting, for identifiers (%w inside double quotes) in the statements of the schema.
std::string Sql(const char* format, const std::string& first, const std::string& second = {}) {
    char* text = sqlite3_mprintf(format, first.c_str(), second.c_str());
    std::string result = text ? text : "";
    sqlite3_free(text);
    return result;
}

// The path as a file: URI's path, with the characters a URI gives a meaning escaped.
std::string UriPath(const std::filesystem::path& file) {
    std::string escaped;
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

Opened Failure(sqlite3* connection, int code, std::string message = {}) {
    Opened failed;
    failed.code = code;
    failed.systemError = connection ? sqlite3_system_errno(connection) : 0;
    failed.message = !message.empty() ? std::move(message)
                     : connection      ? sqlite3_errmsg(connection)
                                       : "out of memory";
    return failed;
}

// Every object of the schema that belongs to `table` other than its own automatic index, and its SQL.
struct TableShape {
    bool exists = false;
    bool isTable = false;
    std::string sql;
    bool hasOtherObjects = false;  // a trigger, an index of its own, a view of that name
};

TableShape ShapeOf(sqlite3* connection, const char* table) {
    Statement statement(connection, "SELECT type, name, coalesce(sql, '') FROM sqlite_master WHERE tbl_name = ?1");
    statement.Bind(1, std::string_view(table));
    TableShape shape;
    while (statement.Step() == SQLITE_ROW) {
        const std::string type = statement.TextColumn(0);
        const std::string name = statement.TextColumn(1);
        if (name == table) {
            shape.exists = true;
            shape.isTable = type == "table";
            shape.sql = statement.TextColumn(2);
        } else if (!(type == "index" && name.starts_with("sqlite_autoindex_"))) {
            shape.hasOtherObjects = true;
        }
    }
    return shape;
}

bool IsAppShape(const TableShape& shape, const Table& table) {
    return shape.exists && shape.isTable && shape.sql == table.create && !shape.hasOtherObjects;
}

bool IsEarlierShape(const TableShape& shape, const Table& table) {
    return table.earlier.create && shape.exists && shape.isTable && shape.sql == table.earlier.create &&
           !shape.hasOtherObjects;
}

// Inside the caller's transaction: the table of the earlier shape becomes today's with all its rows.
bool Upgrade(sqlite3* connection, const Table& table) {
    const std::string earlier = std::string(table.name) + "_earlier";
    return Succeeded(RunOnce(connection, Sql("ALTER TABLE \"%w\" RENAME TO \"%w\"", table.name, earlier).c_str())) &&
           Succeeded(RunOnce(connection, table.create)) &&
           Succeeded(RunOnce(connection, Sql(table.earlier.copyRows, earlier).c_str())) &&
           Succeeded(RunOnce(connection, Sql("DROP TABLE \"%w\"", earlier).c_str()));
}

// A table of another shape is renamed "<table>_aside_<UTC time>" (a view is dropped: it holds no
// rows of its own), the app's table is made and the rows that fit it are copied over, in one
// transaction. False when the file cannot be changed (it is then used as it is).
bool MoveAsideIfOtherShape(sqlite3* connection, const Table& table) {
    if (IsAppShape(ShapeOf(connection, table.name), table)) return true;
    // Looked at again under the write lock: another process may be making the same new file.
    if (RunOnce(connection, "BEGIN IMMEDIATE") != SQLITE_DONE) return false;
    const TableShape shape = ShapeOf(connection, table.name);
    if (IsAppShape(shape, table)) return RunOnce(connection, "COMMIT") == SQLITE_DONE;
    if (IsEarlierShape(shape, table)) {
        if (Upgrade(connection, table) && RunOnce(connection, "COMMIT") == SQLITE_DONE) {
            eng::Log::Info("[Prefs] Table " + std::string(table.name) + " brought to its new shape with its rows.");
            return true;
        }
        RunOnce(connection, "ROLLBACK");
        return false;
    }

    const std::string aside = std::string(table.name) + "_aside_" + UtcStamp();
    bool done = true;
    if (shape.exists) {
        done = Succeeded(RunOnce(connection, shape.isTable
                                                 ? Sql("ALTER TABLE \"%w\" RENAME TO \"%w\"", table.name, aside).c_str()
                                                 : Sql("DROP VIEW \"%w\"", table.name).c_str()));
    }
    done = done && Succeeded(RunOnce(connection, table.create));
    if (done && shape.isTable) RunOnce(connection, Sql(table.copyValidRows, aside).c_str());  // best effort
    done = done && RunOnce(connection, "COMMIT") == SQLITE_DONE;
    if (!done) {
        RunOnce(connection, "ROLLBACK");
        return false;
    }
    if (shape.exists) {
        eng::Log::Warning("[Prefs] Table " + std::string(table.name) + " of another shape (" +
                          (shape.hasOtherObjects ? "with triggers or indexes of its own: " : "") + shape.sql +
                          ") moved aside" + (shape.isTable ? " as " + aside : std::string(" (a view, dropped)")) + ".");
    }
    return true;
}

// A stored value of the app's types; integers and texts as they are, reals only when finite.
std::optional<PrefsValue> ReadValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(statement, column);
        case SQLITE_FLOAT: {
            double real = sqlite3_column_double(statement, column);
            if (!std::isfinite(real)) return std::nullopt;
            return real;
        }
        case SQLITE_TEXT: {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        }
        default:
            return std::nullopt;
    }
}

// A watch row whose day is a "yyyyMMdd" text and whose seconds fit in a day.
std::optional<WatchTimeRow> ReadWatchRow(const Statement& statement) {
    sqlite3_stmt* raw = statement.Get();
    if (sqlite3_column_type(raw, 3) != SQLITE_INTEGER) return std::nullopt;
    WatchTimeRow row{statement.TextColumn(0), statement.TextColumn(1), statement.TextColumn(2),
                     sqlite3_column_int64(raw, 3), statement.TextColumn(4)};
    const bool dayIsDigits =
        row.day.size() == 8 && std::all_of(row.day.begin(), row.day.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!dayIsDigits || row.channelId.empty() || row.childId.empty()) return std::nullopt;
    row.seconds = std::clamp<std::int64_t>(row.seconds, 0, MAX_SECONDS_A_DAY);
    return row;
}

int ReadPrefs(sqlite3* connection, const char* sql, Snapshot& snapshot) {
    Statement statement(connection, sql);
    int code;
    while ((code = statement.Step()) == SQLITE_ROW) {
        if (sqlite3_column_type(statement.Get(), 0) != SQLITE_TEXT) continue;
        if (auto value = ReadValue(statement.Get(), 1)) snapshot.values.emplace(statement.TextColumn(0), *value);
    }
    return code;
}

int ReadWatch(sqlite3* connection, const char* sql, Snapshot& snapshot) {
    Statement statement(connection, sql);
    int code;
    while ((code = statement.Step()) == SQLITE_ROW) {
        if (auto row = ReadWatchRow(statement)) snapshot.watch.emplace(KeyOf(*row), *row);
    }
    return code;
}

// The watch rows of a file of either shape (a backup or a damaged file may come from the earlier version).
int ReadWatchOfAnyShape(sqlite3* connection, const std::string& order, Snapshot& snapshot) {
    int code = ReadWatch(connection, (SELECT_WATCH + order).c_str(), snapshot);
    if (code == SQLITE_DONE || code == SQLITE_ROW) return code;
    const int earlier = ReadWatch(connection, (SELECT_WATCH_ONE_CHILD + order).c_str(), snapshot);
    return earlier == SQLITE_DONE ? earlier : code;
}

Opened Open(const std::filesystem::path& file, int flags) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    Opened opened;
    opened.connection.reset(raw);
    if (code != SQLITE_OK) return Failure(raw, code);
    return opened;
}

int ApplyKeys(sqlite3* connection, const Batch& batch) {
    int code = batch.clearKeys ? RunOnce(connection, "DELETE FROM prefs") : SQLITE_DONE;
    for (const auto& [key, value] : batch.keys) {
        if (code != SQLITE_DONE) break;
        Statement statement(connection, value ? "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"
                                              : "DELETE FROM prefs WHERE key = ?1");
        statement.Bind(1, key);
        if (value) std::visit([&](const auto& held) { statement.Bind(2, held); }, *value);
        code = statement.Step();
    }
    return code;
}

int ApplyWatch(sqlite3* connection, const Batch& batch) {
    int code = batch.clearWatch ? RunOnce(connection, "DELETE FROM watch_history") : SQLITE_DONE;
    for (const auto& child : batch.clearWatchOfChildren) {
        if (code != SQLITE_DONE) break;
        Statement statement(connection, "DELETE FROM watch_history WHERE child_id = ?1");
        statement.Bind(1, child);
        code = statement.Step();
    }
    for (const auto& [key, row] : batch.watchAdditions) {
        if (code != SQLITE_DONE) break;
        Statement statement(connection, ADD_SECONDS);
        statement.Bind(1, row.day);
        statement.Bind(2, row.childId);
        statement.Bind(3, row.channelId);
        statement.Bind(4, row.channelName);
        statement.Bind(5, row.seconds);
        code = statement.Step();
    }
    if (code == SQLITE_DONE && !batch.keepWatchFromDay.empty()) {
        Statement statement(connection, "DELETE FROM watch_history WHERE day < ?1");
        statement.Bind(1, batch.keepWatchFromDay);
        code = statement.Step();
    }
    return code;
}

// Makes the file's bytes durable.
bool SyncFile(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

}  // namespace

void ConnectionCloser::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

WatchKey KeyOf(const WatchTimeRow& row) { return {row.day, row.childId, row.channelId}; }

WatchKey FirstKeyOf(std::string_view day) { return {std::string(day), std::string(), std::string()}; }

bool Batch::Empty() const {
    return !clearKeys && keys.empty() && !clearWatch && clearWatchOfChildren.empty() && watchAdditions.empty() &&
           keepWatchFromDay.empty();
}

// Rows of one child, wherever they are in the map.
template <class TRows>
void EraseChildRows(TRows& rows, const std::string& child) {
    std::erase_if(rows, [&](const auto& entry) { return std::get<1>(entry.first) == child; });
}

void AddRows(const std::map<WatchKey, WatchTimeRow>& additions, std::map<WatchKey, WatchTimeRow>& rows) {
    for (const auto& [key, row] : additions) {
        auto [slot, added] = rows.try_emplace(key, row);
        if (!added) {
            slot->second.seconds = std::min(slot->second.seconds + row.seconds, MAX_SECONDS_A_DAY);
            slot->second.channelName = row.channelName;
        }
    }
}

void ApplyWatchChange(const Batch& change, std::map<WatchKey, WatchTimeRow>& rows) {
    if (change.clearWatch) rows.clear();
    for (const auto& child : change.clearWatchOfChildren) EraseChildRows(rows, child);
    AddRows(change.watchAdditions, rows);
    if (!change.keepWatchFromDay.empty())
        rows.erase(rows.begin(), rows.lower_bound(FirstKeyOf(change.keepWatchFromDay)));
}

void Batch::Merge(Batch later) {
    clearKeys = clearKeys || later.clearKeys;
    if (later.clearKeys) keys.clear();
    for (auto& [key, value] : later.keys) keys.insert_or_assign(key, std::move(value));
    // A later clear drops the earlier additions; later additions add up with the earlier ones.
    if (later.clearWatch) {
        clearWatch = true;
        clearWatchOfChildren.clear();
        watchAdditions.clear();
    }
    for (const auto& child : later.clearWatchOfChildren) {
        EraseChildRows(watchAdditions, child);
        clearWatchOfChildren.insert(child);
    }
    AddRows(later.watchAdditions, watchAdditions);
    keepWatchFromDay = std::max(keepWatchFromDay, later.keepWatchFromDay);
}

bool IsDamage(int code) {
    int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Opened OpenWritable(const std::filesystem::path& file, int busyMs) {
    Opened opened = Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* raw = opened.connection.get();
    if (!raw) return opened;
    sqlite3_busy_timeout(raw, busyMs);
    // Two processes setting up the same new file, or a read turning into a write, get a lock
    // conflict at once without SQLite's busy wait: those steps are tried again for a short while.
    auto step = [&](const char* sql, std::string* first = nullptr) {
        return RetryWhileBusy(busyMs, [&] { return RunOnce(raw, sql, first); });
    };
    int code;
    std::string check;
    if (!Succeeded(code = step("PRAGMA journal_mode=WAL"))) return Failure(raw, code);
    if (!Succeeded(code = step("PRAGMA synchronous=FULL"))) return Failure(raw, code);
    if (!Succeeded(code = step("PRAGMA quick_check", &check))) return Failure(raw, code);
    if (check != "ok") return Failure(raw, SQLITE_CORRUPT, "quick_check: " + check.substr(0, check.find('\n', 30)));
    for (const auto& table : TABLES) {
        bool shaped = false;
        RetryWhileBusy(busyMs, [&] {
            shaped = MoveAsideIfOtherShape(raw, table);
            return shaped ? SQLITE_OK : sqlite3_errcode(raw);
        });
        if (!shaped) return Failure(raw, sqlite3_errcode(raw) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(raw));
    }
    return opened;
}

Opened OpenReadOnly(const std::filesystem::path& file) {
    Opened opened = Open(file, SQLITE_OPEN_READONLY);
    if (opened.connection) {
        int code = RunOnce(opened.connection.get(), "SELECT count(*) FROM sqlite_master");
        if (Succeeded(code)) return opened;
        opened = Failure(opened.connection.get(), code);
    }
    // A write-ahead file in a folder where its index cannot be made opens as an unchanging file.
    const std::string uri = "file:" + UriPath(file) + "?immutable=1";
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
    Opened immutable;
    immutable.connection.reset(raw);
    if (code == SQLITE_OK) code = RunOnce(raw, "SELECT count(*) FROM sqlite_master");
    if (Succeeded(code)) return immutable;
    return opened;
}

int ReadAll(sqlite3* connection, Snapshot& snapshot) {
    int code = ReadPrefs(connection, "SELECT key, value FROM prefs", snapshot);
    if (code != SQLITE_DONE) return code;
    return ReadWatchOfAnyShape(connection, "", snapshot);
}

Snapshot Salvage(const std::filesystem::path& file) {
    Snapshot snapshot;
    Opened opened = OpenReadOnly(file);
    sqlite3* raw = opened.connection.get();
    if (!raw) return snapshot;
    // A damaged page ends a scan where it lies: the rows are read from both ends of the table and of
    // its key index, and each key found is looked up on its own, so only the rows on the page are lost.
    for (const char* sql : {"SELECT key, value FROM prefs ORDER BY rowid", "SELECT key, value FROM prefs ORDER BY rowid DESC",
                            "SELECT key, value FROM prefs ORDER BY key", "SELECT key, value FROM prefs ORDER BY key DESC"})
        ReadPrefs(raw, sql, snapshot);
    std::set<std::string> keys;
    for (const char* sql : {"SELECT key FROM prefs ORDER BY key", "SELECT key FROM prefs ORDER BY key DESC"}) {
        Statement statement(raw, sql);
        while (statement.Step() == SQLITE_ROW) keys.insert(statement.TextColumn(0));
    }
    for (const auto& key : keys) {
        if (snapshot.values.contains(key)) continue;
        Statement statement(raw, "SELECT key, value FROM prefs WHERE key = ?1");
        statement.Bind(1, key);
        if (statement.Step() == SQLITE_ROW) {
            if (auto value = ReadValue(statement.Get(), 1)) snapshot.values.emplace(key, *value);
        }
    }
    for (const char* order : {"", " ORDER BY rowid DESC", " ORDER BY day DESC, channel_id DESC"})
        ReadWatchOfAnyShape(raw, order, snapshot);
    return snapshot;
}

int Apply(sqlite3* connection, const Batch& batch, int& systemError) {
    systemError = 0;
    int code = RunOnce(connection, "BEGIN IMMEDIATE");
    if (code != SQLITE_DONE) return code;
    code = ApplyKeys(connection, batch);
    if (code == SQLITE_DONE) code = ApplyWatch(connection, batch);
    if (code == SQLITE_DONE) code = RunOnce(connection, "COMMIT");
    if (code == SQLITE_DONE) return SQLITE_DONE;
    systemError = sqlite3_system_errno(connection);
    RunOnce(connection, "ROLLBACK");
    return code;
}

int SystemError(sqlite3* connection) { return sqlite3_system_errno(connection); }

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::string ErrorText(sqlite3* connection) { return connection ? sqlite3_errmsg(connection) : "no connection"; }

bool WriteBackup(const std::filesystem::path& file, const std::filesystem::path& backup, std::string& error) {
    auto fresh = backup;
    fresh += "-new";
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);
    {
        Opened source = OpenReadOnly(file);
        Opened target = Open(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!source.connection || !target.connection) {
            error = !source.connection ? source.message : target.message;
            return false;
        }
        sqlite3_backup* copy = sqlite3_backup_init(target.connection.get(), "main", source.connection.get(), "main");
        if (!copy) {
            error = ErrorText(target.connection.get());
            return false;
        }
        int code = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
        std::string check;
        if (code == SQLITE_DONE) code = RunOnce(target.connection.get(), "PRAGMA integrity_check", &check);
        if (code != SQLITE_ROW || check != "ok") {
            error = check.empty() ? ErrorText(target.connection.get()) : "integrity_check: " + check;
            target.connection.reset();
            std::filesystem::remove(fresh, ignored);
            return false;
        }
    }
    if (!SyncFile(fresh)) {
        error = std::string("sync: ") + std::strerror(errno);
        std::filesystem::remove(fresh, ignored);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(fresh, backup, renamed);
    if (renamed) {
        error = renamed.message();
        std::filesystem::remove(fresh, ignored);
        return false;
    }
    SyncFile(backup.parent_path());
    return true;
}

}  // namespace plat::prefsfile
