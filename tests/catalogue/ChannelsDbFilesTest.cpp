// Tests of the channel list files: JSON defaults and types, size test, cleaning, saving and reading back.
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "catalogue/ChannelsDbFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

const std::string BOM = "\xEF\xBB\xBF";

// Opened in binary mode so that the BOM and the line breaks come back byte for byte.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ChannelsDbFilesTest : public ::testing::Test {
protected:
    // Overwrites the same list.json at each call; the log checks below rely on that name and on
    // the label "user".
    ChannelsDb Read(const std::string& content) {
        return ChannelsDbFiles::ReadDb(dir.Write("list.json", content), "user", true);
    }
    TempDir dir;
    LogCapture log;
};

TEST_F(ChannelsDbFilesTest, AbsentFieldsKeepTheirDefaultsAndManifestKeysAreIgnored) {
    // None of the manifest's keys may leak into the records: "schema": 3 is not taken for the
    // version, which stays at its default of 1.
    auto db = Read(R"({"schema": 3, "baseUrl": "http://x/", "files": [{"path": "a"}],
        "channels": [{"id": "a", "image": {"src": "Channels/Images/a.jpg", "sha256": "ab", "bytes": 12}},
                     {"id": "b"}]})");
    ASSERT_EQ(db.channels.size(), 2u);
    EXPECT_EQ(db.version, 1);
    const ChannelItem& a = *db.channels[0];
    EXPECT_EQ(a.image.src, "Channels/Images/a.jpg");
    // Defaults apply field by field: an image object that gives only src still gets the default
    // aspect.
    EXPECT_EQ(a.image.aspect, "16:9");
    const ChannelItem& b = *db.channels[1];
    EXPECT_TRUE(b.enabled);
    EXPECT_EQ(b.userPref, 1);
    EXPECT_EQ(b.rating, "G");
    EXPECT_EQ(b.image.src, "");
    EXPECT_EQ(b.image.aspect, "16:9");
    EXPECT_TRUE(b.meta.empty());
    EXPECT_TRUE(
        log.Contains("[Channels] OK user DB loaded from: " + (dir / "list.json").string() + " (channels=2)"));
}

TEST_F(ChannelsDbFilesTest, AWrongTypeIsAParseFailureGivingAnEmptyList) {
    // Types are not converted: "3" is no number, 1 is no boolean and 1.5 is no integer. 3000000000
    // is a whole number but exceeds the 32-bit maximum of 2147483647. The last entry has correct
    // types and fails on its trailing comma.
    const char* files[] = {
        R"({"channels": [{"id": "a", "userPref": "3"}]})",
        R"({"channels": [{"id": "a", "enabled": 1}]})",
        R"({"channels": [{"id": "a", "tags": "x"}]})",
        R"({"channels": [{"id": "a", "userPref": 1.5}]})",
        R"({"channels": [{"id": "a", "userPref": 3000000000}]})",
        R"({"channels": {"id": "a"}})",
        R"({"version": "2", "channels": []})",
        R"({"channels": [{"id": "a"}, ]})",
    };
    for (const char* file : files) {
        log.Clear();
        auto db = Read(file);
        EXPECT_TRUE(db.channels.empty()) << file;
        auto errors = log.Texts(eng::LogLevel::Error);
        // Exactly one error per file, so a failure is neither silent nor reported twice.
        ASSERT_EQ(errors.size(), 1u) << file;
        EXPECT_TRUE(errors[0].starts_with("[Channels] JSON parse error (user): ")) << errors[0];
    }
}

TEST_F(ChannelsDbFilesTest, SizeTestTreatsTwoBytesAsMissingAndABomWithBracesAsAnEmptyList) {
    EXPECT_FALSE(ChannelsDbFiles::FileLooksNonEmpty(dir / "missing.json"));
    // A bare "{}" is two bytes and counts as no file at all. With a BOM in front it has five and
    // passes the size test, so the reader itself has to accept an object without channels.
    EXPECT_FALSE(ChannelsDbFiles::FileLooksNonEmpty(dir.Write("two.json", "{}")));
    // A folder is not a list file either, and gives false instead of an error.
    EXPECT_FALSE(ChannelsDbFiles::FileLooksNonEmpty(dir.Path()));
    auto bomFile = dir.Write("bom.json", BOM + "{}");
    EXPECT_TRUE(ChannelsDbFiles::FileLooksNonEmpty(bomFile));
    auto db = ChannelsDbFiles::ReadDb(bomFile, "base", true);
    EXPECT_TRUE(db.channels.empty());
    // Checked before the missing file is read, so it speaks only for the BOM file: an empty object
    // is a valid list and no parse error.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
    EXPECT_TRUE(ChannelsDbFiles::ReadDb(dir / "missing.json", "base", true).channels.empty());
}

TEST_F(ChannelsDbFilesTest, BlankOrNonObjectTextIsReportedAsEmptyOrInvalid) {
    // The first two hold nothing once cleaned, the last two are valid JSON but no object. They get
    // this message and not the parse error of the test above.
    for (std::string content : {BOM, std::string(" \n\t "), std::string("[1, 2]"), std::string("null")}) {
        log.Clear();
        EXPECT_TRUE(Read(content).channels.empty());
        EXPECT_TRUE(log.Contains("[Channels] user DB empty/invalid: " + (dir / "list.json").string()))
            << content;
    }
}

TEST_F(ChannelsDbFilesTest, AListOverSixteenMebibytesIsNotReadAndSaysSo) {
    const std::string head = R"({"channels": [{"id": "a"}], "pad": ")";
    // The limit is inclusive: 16,777,216 bytes are still read, one more is refused.
    for (std::size_t size : {ChannelsDbFiles::MAX_LIST_BYTES, ChannelsDbFiles::MAX_LIST_BYTES + 1}) {
        SCOPED_TRACE(size);
        log.Clear();
        // The 2 stands for the closing quote and brace, so the file is exactly size bytes long.
        // The filler sits under an unknown key, which the reader skips, leaving one channel to be
        // found.
        const auto channels = Read(head + std::string(size - head.size() - 2, 'x') + "\"}").channels;
        const bool refused = size > ChannelsDbFiles::MAX_LIST_BYTES;
        EXPECT_EQ(channels.size(), refused ? 0u : 1u);
        // Must be present exactly when the list is refused, so the message may not appear for a
        // file at the limit.
        EXPECT_EQ(log.Contains("[Channels] user DB too big, not read: " + (dir / "list.json").string() +
                               " (16777217 bytes, limit 16777216)"),
                  refused);
    }
}

TEST_F(ChannelsDbFilesTest, InvisibleAndControlCharactersAreDroppedBeforeParsing) {
    // A BOM in the middle, zero-width spaces and marks inside keys, stray control characters; the
    // zero-width non-joiner (U+200C) inside a value is kept, as are tabs and line breaks.
    std::string content = BOM +
                          "{\"chan\xE2\x80\x8Bnels\":\r\n\t[{\"id\": \"a\x01\x1F\", \xEF\xBB\xBF"
                          "\"na\xE2\x80\x8E\xE2\x80\x8Fme\": \"x\xE2\x80\x8Cy\"}]}";
    auto db = Read(content);
    ASSERT_EQ(db.channels.size(), 1u);
    // JSON forbids raw control characters inside strings, so this list can only be parsed because
    // they were removed first.
    EXPECT_EQ(db.channels[0]->id, "a");
    EXPECT_EQ(db.channels[0]->name, "x\xE2\x80\x8Cy");
    // Tab, line feed, carriage return and DEL (0x7F) all stay; the control characters dropped are
    // others below 0x20.
    const std::string kept = "a\tb\nc\rd\x7F";
    EXPECT_EQ(ChannelsDbFiles::CleanText(
                  std::span(reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size())),
              kept);
}

TEST_F(ChannelsDbFilesTest, DecodingSkipsALeadingBomOnlyWhenThereIsMoreThanIt) {
    auto decode = [](const std::string& bytes) {
        return ChannelsDbFiles::CleanText(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };
    EXPECT_EQ(decode(""), "");
    EXPECT_EQ(decode(BOM + "{}"), "{}");
    // A file with nothing but a BOM comes out as empty as a file of no bytes.
    EXPECT_EQ(decode(BOM), "");
    EXPECT_EQ(decode("{\xFF}"), "{\xEF\xBF\xBD}");  // an invalid byte becomes U+FFFD
}

TEST_F(ChannelsDbFilesTest, CleaningKeepsUtf8ReplacesWhatIsNotAndDropsInvisibleAndControlCharacters) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string name, bytes, clean;
    };
    // In these cases each byte of a malformed sequence becomes its own U+FFFD: the overlong E0 80
    // 80 gives three, the cut-off E2 82 gives two. The overlong literal is split because a hex
    // escape would otherwise swallow the "b" or "c" after it as another digit.
    std::vector<Case> cases = {
        {"two-, three- and four-byte characters", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"overlong forms",
         "a\xC0\x80"
         "b\xE0\x80\x80"
         "c",
         "a" + R + R + "b" + R + R + R + "c"},
        {"a surrogate", "\xED\xA0\x80", R + R + R},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"a sequence cut short at the end", "ok\xE2\x82", "ok" + R + R},
        {"a lone continuation byte", "\x80x", R + "x"},
        {"a control character after a long ASCII run",
         "0123456789abcdef\x01"
         "ghij\x7F",
         "0123456789abcdefghij\x7F"},
        {"invisible characters between long runs",
         "abcdefghij\xE2\x80\x8Bklmnopqrst\xE2\x80\x8E\xE2\x80\x8F\xEF\xBB\xBFuvwxyz\xE2\x80\x8C",
         "abcdefghijklmnopqrstuvwxyz\xE2\x80\x8C"},
    };
    // Each invalid byte grows from one byte to three, so 508 bytes of input become 1508. Room
    // reserved by the size of the input alone would not be enough.
    std::string manyReplaced;
    for (int i = 0; i < 500; ++i) manyReplaced += R;
    cases.push_back({"far more replacements than spare room", std::string(500, '\xFF') + "{\"a\": 1}",
                     manyReplaced + "{\"a\": 1}"});
    for (const auto& c : cases) {
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(ChannelsDbFiles::CleanText(bytes), c.clean) << c.name;
    }
}

TEST_F(ChannelsDbFilesTest, ASavedListStartsWithABomListsEveryFieldInOrderAndReadsBackUnchanged) {
    ChannelsDb db;
    db.version = 3;
    auto item = std::make_shared<ChannelItem>();
    item->id = "zoo";
    // Holds an accented letter and quotation marks, so the round trip also covers UTF-8 and
    // escaping.
    item->name = "Éveil \"Zoo\"";
    item->tags = {"animaux", "nature"};
    item->lang = {"fr"};
    item->meta = {{"k", "v"}};
    // Like enabled below, set away from its default, so a field lost in saving or reading would
    // show instead of being filled in again.
    item->userPref = 4;
    item->enabled = false;
    db.channels.push_back(item);
    // The folder "sub" does not exist yet, so saving has to create it.
    auto path = dir / "sub" / "channels_user.json";

    ASSERT_TRUE(ChannelsDbFiles::SaveDb(db, path, true));

    // SaveDb stamps the time into the list it was given, which is why db can still be compared
    // with the file further down.
    EXPECT_TRUE(std::regex_match(db.lastUpdatedUtc, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    std::string text = ReadFile(path);
    ASSERT_TRUE(text.starts_with(BOM));
    std::vector<std::string> keys = {
        "\"version\"", "\"lastUpdatedUtc\"", "\"channels\"", "\"id\"",      "\"name\"",
        "\"url\"",     "\"image\"",          "\"src\"",      "\"aspect\"",  "\"category\"",
        "\"tags\"",    "\"rating\"",         "\"lang\"",     "\"enabled\"", "\"meta\"",
        "\"key\"",     "\"value\"",          "\"userPref\""};
    // Each search starts where the previous key was found, so a key standing too early counts as
    // missing. This checks the order as well as the presence of the keys.
    size_t at = 0;
    for (const auto& key : keys) {
        size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
        at = found;
    }
    EXPECT_NE(text.find("\n  \"version\": 3,\n"), std::string::npos) << "one field per line";
    // Comparing both lists as text covers all written fields at once, the new time stamp included.
    EXPECT_EQ(ChannelsDbFiles::ToJsonText(ChannelsDbFiles::ReadDb(path, "user", false)),
              ChannelsDbFiles::ToJsonText(db));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    EXPECT_TRUE(log.Contains("[Channels] User DB saved: " + path.string() + " (" +
                             std::to_string(text.size() - BOM.size() - 1) + " bytes)"))
        << "the length counts characters, and 'É' is one";
}

TEST_F(ChannelsDbFilesTest, AFailedSaveIsLoggedAndLeavesThePreviousFileWhole) {
    // A plain file used as the parent folder: nothing can be created below it, so the save must
    // fail.
    auto blocker = dir.Write("blocker", "x");
    ChannelsDb db;
    EXPECT_FALSE(ChannelsDbFiles::SaveDb(db, blocker / "channels_user.json", true));
    auto errors = log.Texts(eng::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("[Channels] SaveUserDb error: ")) << errors[0];

    auto path = dir / "channels_user.json";
    db.channels.push_back(std::make_shared<ChannelItem>());
    ASSERT_TRUE(ChannelsDbFiles::SaveDb(db, path, false));
    // A folder now occupies the temporary name, so the save fails before the real file is
    // replaced.
    std::filesystem::create_directory(path.string() + ".tmp");  // the temporary file cannot be written
    db.channels.clear();
    EXPECT_FALSE(ChannelsDbFiles::SaveDb(db, path, false));
    // The list in memory was emptied before the failed save, so finding one channel means that the
    // earlier file survived.
    EXPECT_EQ(ChannelsDbFiles::ReadDb(path, "user", false).channels.size(), 1u);
}

TEST_F(ChannelsDbFilesTest, DeepCloneSharesNothing) {
    ChannelItem item;
    item.id = "a";
    item.tags = {"t"};
    item.meta = {{"k", "v"}};
    auto copy = ChannelsDbFiles::DeepClone(item);
    // Changes one of each kind of nested data in the copy, a list, a key and value record and the
    // image, and then looks for traces in the original.
    copy->tags.push_back("u");
    copy->meta[0].value = "w";
    copy->image.src = "x";
    EXPECT_EQ(item.tags.size(), 1u);
    EXPECT_EQ(item.meta[0].value, "v");
    EXPECT_EQ(item.image.src, "");
    EXPECT_EQ(copy->id, "a");
}

}  // namespace
