// The streaming list reader against the records' from_json on the same texts: the same records, or
// a refusal from both, for nulls, unknown keys and subtrees, wrong types, integer limits and lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsDbReader.h"

namespace {

// The records as text, or "refused" when reading throws.
std::string ThroughReader(const std::string& text) {
    // Turning the result into text lets two lists be compared as strings, with all their fields.
    // Only the JSON library's exceptions count as a refusal; any other escapes and fails the test.
    try {
        return ChannelsDbFiles::ToJsonText(ChannelsDbReader::Parse(text));
    } catch (const nlohmann::json::exception&) {
        return "refused";
    }
}

std::string ThroughTree(const std::string& text) {
    try {
        // Serves as the reference: the whole document is parsed into a tree first and then
        // converted by the records' own from_json.
        return ChannelsDbFiles::ToJsonText(nlohmann::json::parse(text).get<ChannelsDb>());
    } catch (const nlohmann::json::exception&) {
        return "refused";
    }
}

TEST(ChannelsDbReaderTest, ReadsExactlyWhatTheTreeReadsAndRefusesWhatItRefuses) {
    // No expected result is written down, only agreement is required. The userPref cases take both
    // ends of the 32-bit range, -2147483648 and 2147483647, and then one step beyond each. Where
    // "channels" occurs twice, the reader must settle it as the tree does. Nested unknown values
    // contain known names such as "src" and "userPref", which must not be picked up from there.
    const std::vector<std::string> texts = {
        R"({"version": 4, "lastUpdatedUtc": "2026-01-02T03:04:05Z", "channels": [
             {"id": "a", "name": "Éveil", "url": "https://x", "image": {"src": "i.png", "aspect": "4:3"},
              "category": "c", "tags": ["t1", null, "t2"], "rating": "PG", "lang": ["fr"], "enabled": false,
              "meta": [{"key": "k", "value": "v"}, null, {"key": "k2"}], "userPref": 5}]})",
        R"({"version": null, "channels": [null, {"id": null, "image": null, "tags": null, "enabled": null}]})",
        R"({"schema": {"deep": [1, {"x": [true, null, 2.5]}]}, "files": {"channels_json": {"bytes": 9}},
             "channels": [{"id": "b", "extra": {"userPref": "not read"}, "image": {"sha256": "ab", "bytes": 3,
             "more": [{"src": 1}]}, "other": [[], {}]}]})",
        R"({"channels": [{"userPref": -2147483648}, {"userPref": 2147483647}]})",
        R"({"channels": [{"userPref": -2147483649}]})",
        R"({"channels": [{"userPref": 2147483648}]})",
        R"({"channels": [{"userPref": 2.0}]})",
        R"({"channels": [{"id": 7}]})",
        R"({"channels": [{"image": "i.png"}]})",
        R"({"channels": [{"image": ["i.png"]}]})",
        R"({"channels": [{"tags": [1]}]})",
        R"({"channels": [{"tags": [["x"]]}]})",
        R"({"channels": [{"meta": ["k"]}]})",
        R"({"channels": [{"meta": {"key": "k"}}]})",
        R"({"channels": ["a"]})",
        R"({"channels": [[]]})",
        R"({"channels": {"id": "a"}})",
        R"({"lastUpdatedUtc": 5, "channels": []})",
        R"({"channels": [{"enabled": "yes"}]})",
        R"({"channels": [{"id": "a"}], "channels": [{"id": "b"}]})",
        R"([{"id": "a"}])",
        R"({"channels": [{"id": "a"}, ]})",
        R"({"channels": [{"id": "a"})",
    };
    // Two refusals compare as equal whatever their reasons, so the error messages may differ.
    for (const auto& text : texts) EXPECT_EQ(ThroughReader(text), ThroughTree(text)) << text;
}

}  // namespace
