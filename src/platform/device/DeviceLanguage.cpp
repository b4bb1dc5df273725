// Device: the system language, read from the locale environment variables.
#include "platform/device/Device.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace plat {
namespace {

// ISO 639-1 codes (and a few older synonyms: iw, in, sh) to the language names the app uses.
constexpr std::pair<std::string_view, std::string_view> LANGUAGES[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"zh", "Chinese"},    {"cs", "Czech"},
    {"da", "Danish"},        {"nl", "Dutch"},         {"en", "English"},    {"et", "Estonian"},
    {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},     {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"}, {"it", "Italian"},
    {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},    {"lt", "Lithuanian"},
    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},    {"sh", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},      {"ga", "Irish"},
    {"cy", "Welsh"},         {"lb", "Luxembourgish"},
};

const SystemLanguage& DefaultLanguage() {
    static const SystemLanguage english{"English", "en"};
    return english;
}

// "fr_FR.UTF-8@euro" -> "fr": the part before the territory, codeset and modifier, in lower case.
std::string LanguageCode(std::string_view locale) {
    // Without a separator find_first_of returns npos and substr keeps the whole name, so "pt"
    // stays "pt", while "de-AT" is cut to "de".
    std::string code(locale.substr(0, locale.find_first_of("_-.@")));
    for (char& c : code) {
        // Only ASCII letters are folded, which keeps the result independent of the C locale in
        // force.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return code;
}

// An empty variable counts as unset: with LC_ALL="" and LANG="fr_FR.UTF-8" the second value is
// used. The fallback is an empty text, not null, because the result is turned into a string_view,
// which cannot be made from a null pointer.
const char* FirstSetVariable(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

}  // namespace

SystemLanguage Device::LanguageOfLocale(std::string_view locale) {
    std::string code = LanguageCode(locale);
    for (const auto& [known, name] : LANGUAGES) {
        // The whole code must match, so "fil" is not taken for "fi". The code returned is the one
        // from the locale, not a preferred synonym: "nb_NO" gives "Norwegian" with "nb", and
        // "iw_IL" gives "Hebrew" with "iw".
        if (known == code) return {std::string(name), code};
    }
    return DefaultLanguage();
}

SystemLanguage Device::Language() {
    // The order of the names is their precedence. Only the first one with a value is looked at, so
    // an unknown language in LC_ALL ends in English even when LANG holds a known one.
    return LanguageOfLocale(FirstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

}  // namespace plat
