// SqliteStatement: a prepared SQLite statement with bound parameters and retries while another
// connection holds the lock (internal to the prefs folder).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include <sqlite3.h>

namespace plat::sqlite {

constexpr int BUSY_TIMEOUT_MS = 2000;

inline bool IsBusy(int code) {
    int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs `attempt` again while another connection holds the lock. Each attempt waits up to
// BUSY_TIMEOUT_MS in SQLite's busy handler, but some conflicts (two processes setting up the same
// new file, a read turning into a write) come back at once without waiting; back-to-back retries
// would all lose within microseconds, so they are paced, 5 ms doubling to 100 ms, for up to
// BUSY_TIMEOUT_MS before the failure is reported.
template <typename Attempt>
int RetryWhileBusy(Attempt&& attempt) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(BUSY_TIMEOUT_MS);
    auto pause = milliseconds(5);
    int code = attempt();
    while (IsBusy(code) && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, milliseconds(100));
        code = attempt();
    }
    return code;
}

inline bool Succeeded(int code) { return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE; }

// A prepared statement, finalized with its scope; Code() holds the last result.
class Statement {
public:
    Statement(sqlite3* connection, const char* sql) {
        _code = RetryWhileBusy([&] { return sqlite3_prepare_v2(connection, sql, -1, &_statement, nullptr); });
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Code() const { return _code; }
    sqlite3_stmt* Get() const { return _statement; }

    void Bind(int index, std::string_view text) {
        if (_code != SQLITE_OK) return;
        _code =
            sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void Bind(int index, std::int64_t number) {
        if (_code == SQLITE_OK) _code = sqlite3_bind_int64(_statement, index, number);
    }
    void Bind(int index, double real) {
        if (_code == SQLITE_OK) _code = sqlite3_bind_double(_statement, index, real);
    }

    // Steps once, retrying while another connection holds the lock.
    int Step() {
        if (_code != SQLITE_OK && _code != SQLITE_ROW) return _code;
        _code = RetryWhileBusy([&] {
            int code = sqlite3_step(_statement);
            if (IsBusy(code)) sqlite3_reset(_statement);
            return code;
        });
        return _code;
    }

    std::string TextColumn(int column) const {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_statement, column))) : "";
    }

private:
    sqlite3_stmt* _statement = nullptr;
    int _code = SQLITE_OK;
};

// Runs one statement to its first row (or its end); gives that row's first column as text.
inline int RunOnce(sqlite3* connection, const char* sql, std::string* firstColumn = nullptr) {
    Statement statement(connection, sql);
    int code = statement.Step();
    if (code == SQLITE_ROW && firstColumn) *firstColumn = statement.TextColumn(0);
    return code;
}

}  // namespace plat::sqlite
