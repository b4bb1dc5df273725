// TranslationsData: the translation table (version, time stamp, languages and texts per key).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::I18n {

struct TranslationsData {
    using Texts = std::map<std::string, std::string>;  // language code -> text

    int version = 0;
    std::string lastUpdatedUtc;
    std::string defaultLanguage = "fr";
    // Absent when the file has no "supported" list (which differs from an empty one).
    std::optional<std::vector<std::string>> supported;
    std::map<std::string, Texts> entries;

    // The key's text in the language, or null when there is none or it is empty.
    const std::string* FindText(const std::string& key, const std::string& language) const;
};

}  // namespace Velmora::I18n
