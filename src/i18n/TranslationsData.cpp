// TranslationsData: lookups in the translation table.
#include "i18n/TranslationsData.h"

namespace Velmora::I18n {

// Uses find rather than operator[], so a miss adds nothing to the maps; the pointer aims into
// entries and holds only while that text stays there.
const std::string* TranslationsData::FindText(const std::string& key, const std::string& language) const {
    auto entry = entries.find(key);
    if (entry == entries.end()) return nullptr;
    auto text = entry->second.find(language);
    if (text == entry->second.end() || text->second.empty()) return nullptr;
    return &text->second;
}

}  // namespace Velmora::I18n
