// Outside-supplied relative paths resolve inside their folder or are refused.
#include <gtest/gtest.h>

#include "platform/files/PathInFolder.h"

namespace {

// Feeds relative paths to ResolveInsideFolder with the fixed folder /data and compares the result
// with a table. A row holds the input and the full path expected, or a null pointer when the input
// must be refused.
struct PathCase {
    const char* relative;
    const char* expected;  // nullptr: refused
};

// Dot-dot steps may cancel earlier parts but not climb above the folder: "a/b/../../c" ends at
// /data/c, while "a/../../x" would leave. Paths that end at the folder itself are refused too.
// Names such as "..hidden" only contain dots and stay valid.
const PathCase CASES[] = {
    {"a.png", "/data/a.png"},
    {"Channels/Images/x.png", "/data/Channels/Images/x.png"},
    {"./a/./b.png", "/data/a/b.png"},
    {"a//b.png", "/data/a/b.png"},
    {"a/../b.png", "/data/b.png"},
    {"a/b/../../c", "/data/c"},
    {"é t/ü.png", "/data/é t/ü.png"},
    {"..hidden/x", "/data/..hidden/x"},
    {"x..png", "/data/x..png"},
    {"", nullptr},
    {".", nullptr},
    {"a/..", nullptr},
    {"..", nullptr},
    {"../x", nullptr},
    {"a/../../x", nullptr},
    {"a/b/../../../etc/passwd", nullptr},
    {"/etc/passwd", nullptr},
    {"//server/share", nullptr},
};

}  // namespace

TEST(PathInFolder, ResolvesInsideOrRefuses) {
    for (const auto& c : CASES) {
        auto resolved = plat::ResolveInsideFolder("/data", c.relative);
        if (c.expected) {
            ASSERT_TRUE(resolved) << c.relative;
            EXPECT_EQ(resolved->string(), c.expected) << c.relative;
        } else {
            EXPECT_FALSE(resolved) << c.relative << " -> " << resolved.value_or("").string();
        }
    }
}

TEST(PathInFolder, EmbeddedNulIsRefused) {
    using namespace std::string_view_literals;
    // The sv literal keeps the bytes after the NUL. A file call would stop at "a.png", so the
    // checked path and the opened path would differ.
    EXPECT_FALSE(plat::ResolveInsideFolder("/data", "a.png\0/../../x"sv));
}
