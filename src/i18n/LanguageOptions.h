// LanguageOptions: the entries of the language drop-down (display names in the table's order) and
// which one is selected, built from the translation manager.
#pragma once

#include <string>
#include <vector>

#include "i18n/TranslationManager.h"

namespace Velmora::I18n {

struct LanguageOptions {
    std::vector<std::string> codes;
    std::vector<std::string> names;
    int selected = 0;  // the current language's option, else the first

    static LanguageOptions For(const TranslationManager& manager);
    // "fr" -> "Français", "en" -> "English", ...; any other code is shown unchanged.
    static std::string DisplayName(const std::string& code);
};

}  // namespace Velmora::I18n
