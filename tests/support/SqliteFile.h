// SqliteFile: a database file made by given SQL statements, as another program would leave it, and
// the first column of a query on one, as another program would read it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Creates `file` and runs the statements on it; false (with the reason added to the test's
// failures) when SQLite refuses them.
bool WriteSqliteFile(const std::filesystem::path& file, const std::string& statements);
// The first column of every row `query` gives on `file`, as text (read-only connection).
std::vector<std::string> QueryStrings(const std::filesystem::path& file, const std::string& query);

}  // namespace testing_support
