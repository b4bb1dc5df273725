// The version file parser: versions, links, messages, comments, blank lines, odd lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "remote/AppVersionFile.h"

namespace {

// StripBomAndNormalize has to run before ParseRemote: the cases below hold a BOM and CR LF
// endings, and this order gives the parser normalised text.
PublishedVersion Parse(const std::string& raw) {
    return AppVersionFile::ParseRemote(AppVersionFile::StripBomAndNormalize(raw));
}

TEST(AppVersionFileTest, PublishedFilesGiveVersionLinksAndMessages) {
    struct Case {
        std::string name, file;
        int version;
        std::string ios, android;
        // Keyed by upper-case language code; the empty key holds the message given without a code.
        std::map<std::string, std::string> messages;
    };
    const std::vector<Case> cases = {
        {"plain",
         "12\nIOS: https://apps.apple.com/a\nANDROID: https://play.google.com/b\nMSG: Mise à jour\n",
         12,
         "https://apps.apple.com/a",
         "https://play.google.com/b",
         {{"", "Mise à jour"}}},
        {"BOM, CR LF, zero-width space, comments and blank lines",
         "\xEF\xBB\xBF# version\r\n\r\n  \xE2\x80\x8B"
         "7  \r\n# ios\r\nios: http://i\r\n",
         7,
         "http://i",
         "",
         {}},
        {"dotted version", "1.2.3\n", 123, "", "", {}},
        {"letters around digits", "v 7\n", 7, "", "", {}},
        {"zero is not a version: the next line with digits is", "0\nhttps://x.org/app42\n", 42, "", "", {}},
        {"too big for 32 bits: read as another statement", "99999999999\n", 0, "", "", {}},
        {"two bare links", "3\nhttps://ios\nhttps://android\n", 3, "https://ios", "https://android", {}},
        {"ANDROID: overrides the second bare link only",
         "3\nhttps://ios\nhttps://android\nANDROID: https://play\n",
         3,
         "https://ios",
         "https://play",
         {}},
        {"a store line without a link gives nothing",
         "3\nIOS: apps.apple.com\nhttps://bare\n",
         3,
         "https://bare",
         "",
         {}},
        {"message keys",
         "4\nMSG_fr: Bonjour\nMSG_ de : Hallo\nMSG_FR: Salut\nMSG_: neutre\nmsg:\nMSGX: autre\n",
         4,
         "",
         "",
         {{"FR", "Salut"}, {"DE", "Hallo"}, {"", "autre"}}},
        {"bad lines are ignored", "5\nnonsense\n: nothing\nIOS\n", 5, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishedVersion parsed = Parse(c.file);
        EXPECT_EQ(parsed.version, c.version);
        EXPECT_EQ(parsed.iosUrl, c.ios);
        EXPECT_EQ(parsed.androidUrl, c.android);
        EXPECT_EQ(parsed.msgsByCode, c.messages);
    }
}

TEST(AppVersionFileTest, InstalledFileGivesItsFirstNumberOrZero) {
    // Lines without digits are skipped: "version deux" yields nothing and "2.0.1" then gives 201.
    // Without a number in the file the result is 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"# installed\n\n  15 \nMSG: x\n", 15},
        {"", 0},
        {"# only a comment\n", 0},
        {"version deux\n2.0.1\n", 201},
        {"\xEF\xBB\xBF"
         "8\r\n",
         8},
    };
    for (const auto& [file, version] : cases)
        EXPECT_EQ(AppVersionFile::ParseFirstVersion(AppVersionFile::StripBomAndNormalize(file)), version)
            << file;
}

TEST(AppVersionFileTest, FifthUsefulLineIsTheFallbackMessageOnlyWhenPlainText) {
    // Comments do not count towards the fifth line, so "Texte" is the sixth raw line but the fifth
    // useful one. A link, a bare number or a line starting like a store or message key in that
    // place gives an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1\na\nb\nc\nUne nouvelle version !\n", "Une nouvelle version !"},
        {"1\n# comment\na\nb\nc\nTexte\n", "Texte"},
        {"1\na\nb\nc\nhttps://link\n", ""},
        {"1\na\nb\nc\n42\n", ""},
        {"1\na\nb\nc\nandroid: x\n", ""},
        {"1\na\nb\nc\nmsgx\n", ""},
        {"1\na\nb\nc\n", ""},
    };
    // UsefulLines gets the raw text here, which works without normalising because these cases use
    // plain LF and carry no BOM.
    for (const auto& [file, message] : cases)
        EXPECT_EQ(AppVersionFile::FifthUsefulLineFallback(AppVersionFile::UsefulLines(file)), message)
            << file;
}

}  // namespace
