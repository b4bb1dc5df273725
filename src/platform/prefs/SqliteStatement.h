// SqliteStatement: a prepared SQLite statement with bound parameters, and paced retries while
// another connection holds the lock (internal to the prefs folder).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include <sqlite3.h>

namespace plat::sqlite {

inline bool IsBusy(int code) {
    int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs `attempt` again while another connection holds the lock, for up to `budgetMs`. Some
// conflicts (two processes setting up the same new file, a read turning into a write) come back at
// once without SQLite's busy wait; back-to-back retries would all lose within microseconds, so they
// are paced, 1 ms doubling to 50 ms.
template <typename Attempt>
int RetryWhileBusy(int budgetMs, Attempt&& attempt) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(budgetMs);
    auto pause = milliseconds(1);
    int code = attempt();
    while (IsBusy(code) && steady_clock::now() + pause < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, milliseconds(50));
        code = attempt();
    }
    return code;
}

inline bool Succeeded(int code) { return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE; }

// A prepared statement, finalized with its scope; Code() holds the last result.
class Statement {
public:
    Statement(sqlite3* connection, const char* sql) {
        _code = sqlite3_prepare_v2(connection, sql, -1, &_statement, nullptr);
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

    // Steps once; a lock held elsewhere is waited for only as long as the connection's busy timeout.
    int Step() {
        if (_code != SQLITE_OK && _code != SQLITE_ROW) return _code;
        _code = sqlite3_step(_statement);
        if (IsBusy(_code)) sqlite3_reset(_statement);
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
