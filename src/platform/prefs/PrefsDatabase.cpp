// PrefsDatabase: one SQLite table (key, value) in WAL mode with full sync, bound parameters only,
// busy waits and retries for writers in other processes, and recovery from a damaged file.
#include "platform/prefs/PrefsDatabase.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/SqliteStatement.h"

namespace plat {
namespace {

using sqlite::BUSY_TIMEOUT_MS;
using sqlite::IsBusy;
using sqlite::RunOnce;
using sqlite::Statement;
using sqlite::Succeeded;

// The value column has no declared type, so SQLite keeps each value's own type (integer, real, text).
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)";
// The watch history: one row per local day ("yyyyMMdd") and channel, with the seconds watched.
constexpr const char* CREATE_WATCH_HISTORY =
    "CREATE TABLE IF NOT EXISTS watch_history (day TEXT NOT NULL, channel_id TEXT NOT NULL, "
    "channel_name TEXT NOT NULL, seconds INTEGER NOT NULL, PRIMARY KEY (day, channel_id))";

// The visit selects the Bind overload for the type held, which decides the type SQLite stores.
void Bind(Statement& statement, int index, const PrefsValue& value) {
    std::visit([&](const auto& held) { statement.Bind(index, held); }, value);
}

// A damaged file (or one that is no database at all) cannot get better by waiting.
bool IsDamage(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xFF is 10, SQLITE_IOERR. A busy code is not in the list, so a file that is merely locked is
    // not treated as damaged.
    int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_IOERR;
}

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// The connection is set only on success. A wrong shape comes with SQLITE_OK as its code, so
// callers must test the flag separately.
struct OpenAttempt {
    Connection connection;
    int code = SQLITE_OK;
    std::string message;
    bool wrongShape = false;  // a sound database whose prefs table is not ours
};

// A failed attempt with the connection's own error text (SQLite gives one even for a failed open).
OpenAttempt Failure(sqlite3* connection, int code) {
    // The text belongs to the connection, so it is copied into the result here, before TryOpen()
    // closes that connection on return.
    return {nullptr, code, connection ? sqlite3_errmsg(connection) : "out of memory"};
}

// The prefs table's columns as "name type [pk]" texts, in order ("" when there is none yet); a view
// or another table of that name shows here too, so it can be told from ours.
std::string PrefsColumns(sqlite3* connection) {
    Statement statement(connection, "PRAGMA table_info(prefs)");
    std::string columns;
    // An error ends the loop just as the last row does, so this function reports no failure
    // itself; TryOpen() relies on its later statements for that.
    while (statement.Step() == SQLITE_ROW) {
        // In a table_info row, column 1 is the name, 2 the declared type and 5 the position in the
        // primary key, 0 when the column is not part of it.
        auto* name = sqlite3_column_text(statement.Get(), 1);
        auto* type = sqlite3_column_text(statement.Get(), 2);
        if (!columns.empty()) columns += ", ";
        columns += name ? reinterpret_cast<const char*>(name) : "";
        if (type && *type) columns += std::string(" ") + reinterpret_cast<const char*>(type);
        if (sqlite3_column_int(statement.Get(), 5) != 0) columns += " pk";
    }
    return columns;
}

// What PrefsColumns() builds for CREATE_TABLE: the first row gives "key TEXT pk", and the second
// has no type and no key position, so it gives "value". Change both together, or existing files
// would be set aside at the next open.
constexpr const char* EXPECTED_COLUMNS = "key TEXT pk, value";

enum class Journal { WriteAhead, Memory };

OpenAttempt TryOpen(const std::string& location, Journal journal) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(location.c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Takes ownership before the code is checked, because SQLite usually hands out a connection
    // even when opening fails, and that one must be closed too.
    Connection connection(raw);
    if (code != SQLITE_OK) return Failure(raw, code);
    // Set before the first statement, so that the checks below already wait for a lock held by
    // another process.
    sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
    // Before anything is written: a file that holds another prefs table is set aside as it was.
    if (std::string columns = PrefsColumns(raw); !columns.empty() && columns != EXPECTED_COLUMNS)
        return {nullptr, SQLITE_OK, "prefs table of an unexpected shape: " + columns, true};

    // An in-memory database cannot use a write-ahead log, so this step is for files only.
    if (journal == Journal::WriteAhead && !Succeeded(code = RunOnce(raw, "PRAGMA journal_mode=WAL"))) {
        return Failure(raw, code);
    }
    // With a write-ahead log, FULL syncs the log at each commit, which is what makes a write
    // durable when it returns. The setting belongs to the connection, so it is needed at every
    // open.
    if (!Succeeded(code = RunOnce(raw, "PRAGMA synchronous=FULL"))) return Failure(raw, code);
    std::string check;
    if (!Succeeded(code = RunOnce(raw, "PRAGMA quick_check", &check))) return Failure(raw, code);
    // The check can run without error and still report damage in its text. SQLITE_CORRUPT is
    // filled in by hand so that IsDamage() recognizes this case.
    if (check != "ok") return {nullptr, SQLITE_CORRUPT, "quick_check: " + check};
    if (!Succeeded(code = RunOnce(raw, CREATE_TABLE))) return Failure(raw, code);
    if (!Succeeded(code = RunOnce(raw, CREATE_WATCH_HISTORY))) return Failure(raw, code);
    return {std::move(connection), SQLITE_OK, ""};
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // Fills the caller's own buffer, unlike gmtime, whose shared result another thread could
    // overwrite.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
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
    const std::string base = ".damaged-" + UtcStamp();
    std::error_code code;
    auto aside = WithSuffix(file, base);
    // Tries the plain name first, then "-2", "-3" and so on. A free name matters because a rename
    // can replace an existing file.
    for (int n = 2; std::filesystem::exists(aside, code); ++n)
        aside = WithSuffix(file, base + "-" + std::to_string(n));
    // The main file goes first: if this fails, nothing has been moved and the caller gets the
    // reason.
    std::filesystem::rename(file, aside, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    std::error_code ignored;
    // The log may hold commits that are not yet in the main file, and SQLite finds it by name, so
    // it takes the matching new name. Left behind, it would lie beside the fresh database.
    if (std::filesystem::exists(WithSuffix(file, "-wal"), ignored)) {
        std::filesystem::rename(WithSuffix(file, "-wal"), WithSuffix(aside, "-wal"), ignored);
    }
    // The shared-memory file is only an index of the log, which SQLite can rebuild, so it is
    // dropped rather than kept.
    std::filesystem::remove(WithSuffix(file, "-shm"), ignored);
    return aside;
}

void LogFailure(std::string_view action, std::string_view key, sqlite3* connection) {
    // sqlite3_errmsg describes the latest call on the connection, so log before making another one
    // and while still holding the mutex.
    eng::Log::Error("[Prefs] " + std::string(action) + " the key '" + std::string(key) +
                    "' failed: " + sqlite3_errmsg(connection));
}

}  // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenFile(const std::filesystem::path& file) {
    std::string folderError;
    // A folder error does not stop the attempt; its text is added to the log only if no file can
    // be opened.
    if (file.has_parent_path()) CreateFolders(file.parent_path(), &folderError);
    auto attempt = TryOpen(file.string(), Journal::WriteAhead);
    // Only damage or a foreign table justifies moving the file. After another failure, such as a
    // lock that outlasts the wait, it stays in place and this run uses memory. The existence test
    // covers a path that cannot be opened because there is no file to move.
    if (!attempt.connection && (IsDamage(attempt.code) || attempt.wrongShape) && FileExists(file)) {
        std::string moveError;
        if (auto aside = MoveAside(file, moveError)) {
            eng::Log::Error("[Prefs] Damaged or unreadable preferences file (" + attempt.message +
                            "): set aside as " + aside->string() + ", a new file is used.");
            // One retry on the now free path; if it fails too, the code below falls back to
            // memory.
            attempt = TryOpen(file.string(), Journal::WriteAhead);
        } else {
            eng::Log::Error("[Prefs] Damaged preferences file (" + attempt.message +
                            ") that cannot be set aside: " + moveError);
        }
    }
    // From here the PrefsDatabase owns the connection and closes it in its destructor.
    if (attempt.connection)
        return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(attempt.connection.release()));
    if (!folderError.empty()) attempt.message += "; " + folderError;
    eng::Log::Error("[Prefs] Cannot open " + file.string() + " (" + attempt.message +
                    "): preferences are kept in memory only.");
    return OpenInMemory();
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenInMemory() {
    auto attempt = TryOpen(":memory:", Journal::Memory);
    return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(attempt.connection.release()));
}

PrefsDatabase::PrefsDatabase(sqlite3* connection) : _connection(connection) {}

PrefsDatabase::~PrefsDatabase() { sqlite3_close_v2(_connection); }

std::optional<PrefsValue> PrefsDatabase::Read(std::string_view key) const {
    // Declared before the statement, so the statement is destroyed while the mutex is still held.
    std::lock_guard lock(_mutex);
    Statement statement(_connection, "SELECT value FROM prefs WHERE key = ?1");
    statement.Bind(1, key);
    int code = statement.Step();
    // No row means the key is absent, which is normal and not logged; a failure also returns
    // nothing but leaves a log entry.
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) {
        LogFailure("Reading", key, _connection);
        return std::nullopt;
    }
    switch (sqlite3_column_type(statement.Get(), 0)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(statement.Get(), 0);
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement.Get(), 0);
        case SQLITE_TEXT: {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0));
            // The explicit byte count keeps text with embedded zero bytes whole.
            return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement.Get(), 0)));
        }
        // NULL and blob values have no counterpart in PrefsValue and read as absent, so HasKey()
        // is false for them too.
        default:
            return std::nullopt;
    }
}

std::vector<std::string> PrefsDatabase::KeysStartingWith(std::string_view prefix) const {
    std::lock_guard lock(_mutex);
    // Comparing with substr instead of LIKE keeps case significant and takes % and _ literally:
    // "ab_" finds "ab_x" but not "abcx".
    Statement statement(_connection,
                        "SELECT key FROM prefs WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key");
    statement.Bind(1, prefix);
    std::vector<std::string> keys;
    int code;
    while ((code = statement.Step()) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0));
        keys.emplace_back(text, static_cast<size_t>(sqlite3_column_bytes(statement.Get(), 0)));
    }
    // After a failure partway, the keys gathered so far are still returned; the log shows the
    // prefix in place of a key.
    if (code != SQLITE_DONE) LogFailure("Reading", prefix, _connection);
    return keys;
}

bool PrefsDatabase::Write(std::string_view key, const PrefsValue& value) {
    std::lock_guard lock(_mutex);
    // A row with the same key is replaced as a whole, so the new value's type takes over from the
    // old one's.
    Statement statement(_connection, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    statement.Bind(1, key);
    Bind(statement, 2, value);
    if (statement.Step() == SQLITE_DONE) return true;
    LogFailure("Writing", key, _connection);
    return false;
}

bool PrefsDatabase::Delete(std::string_view key) {
    std::lock_guard lock(_mutex);
    Statement statement(_connection, "DELETE FROM prefs WHERE key = ?1");
    statement.Bind(1, key);
    // Deleting an absent key also ends in SQLITE_DONE, so true does not mean that the key existed.
    if (statement.Step() == SQLITE_DONE) return true;
    LogFailure("Deleting", key, _connection);
    return false;
}

bool PrefsDatabase::DeleteAll() {
    std::lock_guard lock(_mutex);
    // Empties the preferences only; the watch_history rows in the same file stay.
    if (RunOnce(_connection, "DELETE FROM prefs") == SQLITE_DONE) return true;
    eng::Log::Error(std::string("[Prefs] Deleting every key failed: ") + sqlite3_errmsg(_connection));
    return false;
}

bool PrefsDatabase::Checkpoint() {
    std::lock_guard lock(_mutex);
    // A passive checkpoint copies what it can without waiting for readers or writers, so part of
    // the log may remain after a successful call.
    int code = sqlite3_wal_checkpoint_v2(_connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A checkpoint another connection is running is as good as ours: every write is already durable.
    if (code == SQLITE_OK || IsBusy(code)) return true;
    eng::Log::Error(std::string("[Prefs] Saving failed: ") + sqlite3_errmsg(_connection));
    return false;
}

}  // namespace plat
