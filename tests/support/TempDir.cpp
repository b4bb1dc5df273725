// TempDir: mkdtemp-backed temporary folder.
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {

// Makes a uniquely named folder for the object to own and deletes the whole tree on destruction.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavolin-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the buffer must be writable and holds the real name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(_path, ignored);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& content) const {
    auto path = _path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

}  // namespace testing_support
