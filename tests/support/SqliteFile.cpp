// SqliteFile: runs the statements on a fresh connection and closes it, so the file is whole on disk;
// reads a query's first column the same way.
#include "support/SqliteFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_support {

bool WriteSqliteFile(const std::filesystem::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    int code = sqlite3_open(file.c_str(), &db);
    char* message = nullptr;
    if (code == SQLITE_OK) code = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(code, SQLITE_OK) << (message ? message : sqlite3_errstr(code)) << " in: " << statements;
    sqlite3_free(message);
    sqlite3_close(db);
    return code == SQLITE_OK;
}

std::vector<std::string> QueryStrings(const std::filesystem::path& file, const std::string& query) {
    std::vector<std::string> texts;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK) code = sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr);
    EXPECT_EQ(code, SQLITE_OK) << sqlite3_errmsg(db) << " in: " << query;
    while (code == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        texts.emplace_back(text ? text : "");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return texts;
}

}  // namespace testing_support
