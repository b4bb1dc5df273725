// The translation tables the project ships hold every key the app's code looks up, in every language
// they list, and the sample content's table carries the built-in one's texts.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE = fs::path(TAVOLIN_SOURCE_DIR);
const fs::path BUILT_IN = SOURCE / "assets" / "i18n_fallback.json";
const fs::path SAMPLE = SOURCE / "content" / "tavolin_translate.json";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json ReadTable(const fs::path& path) { return nlohmann::json::parse(ReadText(path)); }

bool IsLowerWord(const std::string& word) {
    if (word.empty() || word[0] < 'a' || word[0] > 'z') return false;
    for (char c : word)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// Whether a string literal reads as a translation key: two or more dotted words of letters, the first
// lower-case. Host names and file names ("youtu.be", "image.png") end in a short lower-case word, and
// script names ("document.title") start with an object of the page: neither is a key.
bool LooksLikeKey(const std::string& literal) {
    std::vector<std::string> words;
    std::stringstream parts(literal);
    for (std::string word; std::getline(parts, word, '.');) words.push_back(word);
    if (words.size() < 2 || literal.back() == '.') return false;
    for (const auto& word : words)
        if (!IsLowerWord(word)) return false;
    static const std::set<std::string> PAGE_OBJECTS = {"document", "window", "location", "navigator"};
    if (PAGE_OBJECTS.contains(words.front())) return false;
    return words.back().size() > 3;
}

// The string literals of a C++ source that read as keys (escapes are kept as written; keys have none).
void CollectKeys(const std::string& source, std::set<std::string>& keys) {
    for (std::size_t at = source.find('"'); at != std::string::npos; at = source.find('"', at + 1)) {
        if (at > 0 && source[at - 1] == '\'') continue;  // the character '"'
        std::size_t end = at + 1;
        while (end < source.size() && source[end] != '"' && source[end] != '\n')
            end += source[end] == '\\' ? 2 : 1;
        if (end >= source.size()) break;
        std::string literal = source.substr(at + 1, end - at - 1);
        if (LooksLikeKey(literal)) keys.insert(literal);
        at = end;
    }
}

std::set<std::string> KeysTheCodeUses() {
    std::set<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE / "src")) {
        const auto extension = entry.path().extension();
        if (extension == ".cpp" || extension == ".h") CollectKeys(ReadText(entry.path()), keys);
    }
    return keys;
}

}  // namespace

TEST(ShippedTablesTest, TheKeyScanFindsKeysAndNothingElse) {
    std::set<std::string> keys;
    CollectKeys(R"(Localized(label, "history.clear"); Get("main.hint"); "youtu.be" "image.png" )"
                R"("document.title" "Fin." "a.b.c" "Réglages" '"' "pin.title")",
                keys);
    EXPECT_EQ(keys, (std::set<std::string>{"history.clear", "main.hint", "pin.title"}));
}

TEST(ShippedTablesTest, EveryTableHasEveryKeyOfTheCodeInEachOfItsLanguages) {
    const std::set<std::string> keys = KeysTheCodeUses();
    ASSERT_GE(keys.size(), 15u) << "the scan of src/ found too few keys";
    for (const fs::path& path : {BUILT_IN, SAMPLE}) {
        const nlohmann::json table = ReadTable(path);
        const auto& entries = table.at("entries");
        for (const std::string& key : keys) {
            ASSERT_TRUE(entries.contains(key)) << path << " lacks \"" << key << "\"";
            for (const auto& language : table.at("supported")) {
                const std::string code = language.get<std::string>();
                ASSERT_TRUE(entries[key].contains(code) && !entries[key][code].get<std::string>().empty())
                    << path << ": \"" << key << "\" has no " << code << " text";
            }
        }
    }
}

TEST(ShippedTablesTest, TheSampleContentsTableIsTheBuiltInOneAsAServerWouldPublishIt) {
    const nlohmann::json builtIn = ReadTable(BUILT_IN);
    const nlohmann::json sample = ReadTable(SAMPLE);
    EXPECT_EQ(sample.at("entries"), builtIn.at("entries")) << "run tools/make-sample-translations";
    EXPECT_EQ(sample.at("supported"), builtIn.at("supported"));
    EXPECT_GT(sample.at("version").get<int>(), builtIn.at("version").get<int>());
}
