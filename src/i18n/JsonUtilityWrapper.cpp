// JsonUtilityWrapper: translation tables to and from JSON with nlohmann::json.
#include "i18n/JsonUtilityWrapper.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace Velmora::I18n {

namespace {

using nlohmann::json;

// Turns JSON text into a translation table and back. FromJson parses the text, insists on an
// object at the root and hands it to one reader per field. A reader writes only when its field
// exists with the expected type, so one damaged field leaves a default in place instead of costing
// the whole table. ToJson uses the same field names, so a saved table can be read back.
void ReadString(const json& in, const char* name, std::string& out) {
    auto field = in.find(name);
    if (field != in.end() && field->is_string()) out = field->get<std::string>();
}

// Only JSON integers within the int range count: 3000000000, 1.0 and "2" all leave the version
// unchanged.
void ReadVersion(const json& in, int& out) {
    auto field = in.find("version");
    if (field == in.end() || !field->is_number_integer()) return;
    auto value = field->get<long long>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        out = static_cast<int>(value);
}

void ReadSupported(const json& in, std::optional<std::vector<std::string>>& out) {
    auto field = in.find("supported");
    if (field == in.end() || !field->is_array()) return;
    // An empty array gives a list that is present but empty, which is not the same as no list:
    // SupportedLanguages() turns to the fallback language only for the latter.
    out.emplace();
    for (const auto& code : *field)
        if (code.is_string()) out->push_back(code.get<std::string>());
}

void ReadEntries(const json& in, std::map<std::string, TranslationsData::Texts>& out) {
    auto field = in.find("entries");
    if (field == in.end() || !field->is_object()) return;
    for (const auto& [key, texts] : field->items()) {
        if (!texts.is_object()) continue;
        // Created before its texts are read, so a key whose object holds no strings still exists
        // in the table.
        auto& entry = out[key];
        for (const auto& [language, text] : texts.items())
            if (text.is_string()) entry[language] = text.get<std::string>();
    }
}

}  // namespace

std::optional<TranslationsData> JsonUtilityWrapper::FromJson(std::string_view text, std::string* error) {
    json in;
    try {
        in = json::parse(text);
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    if (!in.is_object()) {
        if (error) *error = "the root is not a JSON object";
        return std::nullopt;
    }
    TranslationsData data;
    ReadVersion(in, data.version);
    ReadString(in, "lastUpdatedUtc", data.lastUpdatedUtc);
    ReadString(in, "defaultLanguage", data.defaultLanguage);
    ReadSupported(in, data.supported);
    ReadEntries(in, data.entries);
    return data;
}

std::string JsonUtilityWrapper::ToJson(const TranslationsData& data, bool pretty) {
    json out = json::object();
    out["version"] = data.version;
    out["lastUpdatedUtc"] = data.lastUpdatedUtc;
    out["defaultLanguage"] = data.defaultLanguage;
    // Left out when not set, so an absent list does not come back as an empty one.
    if (data.supported) out["supported"] = *data.supported;
    out["entries"] = json::object();
    for (const auto& [key, texts] : data.entries) out["entries"][key] = texts;
    // Invalid UTF-8 is replaced rather than thrown, so saving a table never fails on its texts.
    return out.dump(pretty ? 2 : -1, ' ', false, json::error_handler_t::replace);
}

}  // namespace Velmora::I18n
