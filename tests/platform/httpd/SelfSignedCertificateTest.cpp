// Tests of the page's certificate: the files' modes, a pair kept across runs, a widened key mode put back,
// and a damaged or mismatched pair replaced.
#include "platform/httpd/SelfSignedCertificate.h"

#include <sys/stat.h>

#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Masks off the file type bits that stat reports together with the mode: 0100600 becomes 0600.
// When stat fails, the zeroed struct makes this return 0, which matches none of the modes the
// tests expect.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class SelfSignedCertificateTest : public testing::Test {
protected:
    testing_support::TempDir _dir;
    // Only builds the path. Ensure has to create the folder itself, and the first test checks the
    // mode it gives it.
    fs::path Folder() const { return _dir.Path() / "phone-tls"; }
};

TEST_F(SelfSignedCertificateTest, MadeOnceWithAPrivateKeyAndKeptAfter) {
    const auto made = plat::SelfSignedCertificate::Ensure(Folder());
    ASSERT_TRUE(made);
    EXPECT_EQ(ModeOf(made->key), 0600u);
    EXPECT_EQ(ModeOf(made->certificate), 0644u);
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    // 31 pairs with a colon and one without make 32 bytes in upper-case hex, 95 characters in all.
    EXPECT_TRUE(std::regex_match(made->fingerprint, std::regex("([0-9A-F]{2}:){31}[0-9A-F]{2}")))
        << made->fingerprint;
    EXPECT_EQ(plat::SelfSignedCertificate::FingerprintOf(made->certificate), made->fingerprint);
    // concat appends to the whole path without a separator and changes the object it is called on,
    // hence the temporary copy. No file with the key's name plus .new may remain once Ensure has
    // returned.
    EXPECT_FALSE(fs::exists(fs::path(made->key).concat(".new")));

    const auto again = plat::SelfSignedCertificate::Ensure(Folder());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fingerprint, made->fingerprint);
}

TEST_F(SelfSignedCertificateTest, AWidenedKeyModeIsPutBack) {
    const auto made = plat::SelfSignedCertificate::Ensure(Folder());
    ASSERT_TRUE(made);
    fs::permissions(made->key, fs::perms(0644), fs::perm_options::replace);
    const auto again = plat::SelfSignedCertificate::Ensure(Folder());
    ASSERT_TRUE(again);
    // The same fingerprint shows that the mode was repaired on the existing pair, not by making a
    // new one.
    EXPECT_EQ(again->fingerprint, made->fingerprint);
    EXPECT_EQ(ModeOf(made->key), 0600u);
}

TEST_F(SelfSignedCertificateTest, ADamagedOrMismatchedPairIsReplaced) {
    const auto first = plat::SelfSignedCertificate::Ensure(Folder());
    ASSERT_TRUE(first);
    // Opening the stream truncates the certificate, and the temporary is closed at the end of the
    // statement, so the damage is on disk before Ensure runs again.
    std::ofstream(first->certificate) << "-----BEGIN CERTIFICATE-----\ngarbage\n";
    const auto second = plat::SelfSignedCertificate::Ensure(Folder());
    ASSERT_TRUE(second);
    EXPECT_NE(second->fingerprint, first->fingerprint);
    EXPECT_EQ(ModeOf(second->key), 0600u);

    // A key from another pair: the certificate no longer matches it.
    const auto other = plat::SelfSignedCertificate::Ensure(_dir.Path() / "other");
    ASSERT_TRUE(other);
    // The key already exists, and without overwrite_existing copy_file would refuse it. The folder
    // now holds the second certificate beside the other pair's key, each file well formed by
    // itself.
    fs::copy_file(other->key, second->key, fs::copy_options::overwrite_existing);
    const auto third = plat::SelfSignedCertificate::Ensure(Folder());
    ASSERT_TRUE(third);
    EXPECT_NE(third->fingerprint, second->fingerprint);
    EXPECT_NE(third->fingerprint, other->fingerprint);
}

TEST_F(SelfSignedCertificateTest, NothingWhenTheFolderCannotBeMade) {
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the test runs with.
    std::ofstream(_dir.Path() / "file") << "x";
    EXPECT_FALSE(plat::SelfSignedCertificate::Ensure(_dir.Path() / "file" / "phone-tls"));
}

}  // namespace
