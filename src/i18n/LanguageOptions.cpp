// LanguageOptions: display names of language codes and the drop-down's entries.
#include "i18n/LanguageOptions.h"

#include <algorithm>
#include <map>

namespace Velmora::I18n {

// Builds the drop-down's entries from the manager's supported languages. The codes and names are
// filled in step, so an index into one fits the other. With codes fr, en, es and en current,
// selected is 1; a current language that is not listed leaves it at 0.
LanguageOptions LanguageOptions::For(const TranslationManager& manager) {
    LanguageOptions options;
    options.codes = manager.SupportedLanguages();
    for (const auto& code : options.codes) options.names.push_back(DisplayName(code));
    auto current = std::find(options.codes.begin(), options.codes.end(), manager.CurrentLanguage());
    if (current != options.codes.end()) options.selected = static_cast<int>(current - options.codes.begin());
    return options;
}

// The match is exact, so "EN" or "en-US" comes back unchanged.
std::string LanguageOptions::DisplayName(const std::string& code) {
    static const std::map<std::string, std::string> names = {
        {"fr", "Français"}, {"en", "English"},  {"es", "Español"},
        {"de", "Deutsch"},  {"it", "Italiano"}, {"pt", "Português"},
    };
    auto found = names.find(code);
    return found == names.end() ? code : found->second;
}

}  // namespace Velmora::I18n
