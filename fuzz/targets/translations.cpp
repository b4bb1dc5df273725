// Fuzz target: a translation table as JSON, its time stamp, the sanity check of its bytes, and the
// choice between it and a table written back from it.
#include <vector>

#include "FuzzInput.h"
#include "i18n/JsonUtilityWrapper.h"
#include "i18n/TranslationManager.h"
#include "i18n/UtcTimestamp.h"

using namespace Velmora::I18n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string preview;
    TranslationManager::LooksSaneJson(&bytes, preview);
    const std::string_view text = fuzz::AsText(data, size);
    ParseUtcTimestamp(text);
    auto table = JsonUtilityWrapper::FromJson(text);
    if (!table) return 0;
    ParseUtcTimestamp(table->lastUpdatedUtc);
    auto again = JsonUtilityWrapper::FromJson(JsonUtilityWrapper::ToJson(*table, false));
    TranslationManager::IsNewer(table, again);
    TranslationManager::IsNewer(again, table);
    for (const auto& [key, texts] : table->entries)
        for (const auto& [language, ignored] : texts) table->FindText(key, language);
    return 0;
}
