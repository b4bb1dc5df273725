// SqliteFile: runs the statements on a fresh connection and closes it, so the file is whole on disk.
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

}  // namespace testing_support
