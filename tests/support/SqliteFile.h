// SqliteFile: a database file made by given SQL statements, as another program would leave it.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Creates `file` and runs the statements on it; false (with the reason added to the test's
// failures) when SQLite refuses them.
bool WriteSqliteFile(const std::filesystem::path& file, const std::string& statements);

}  // namespace testing_support
