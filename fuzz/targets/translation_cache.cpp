// Fuzz target: the translation cache file as read back at start-up (byte-order mark, bytes that are not
// UTF-8), then written as the cache is written and read again to the same table.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "i18n/JsonUtilityWrapper.h"
#include "i18n/TranslationManager.h"

using namespace Velmora::I18n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string preview;
    if (!TranslationManager::LooksSaneJson(&bytes, preview)) return 0;
    auto table = TranslationManager::ParseTable(bytes, "Cache");
    if (!table) return 0;
    const std::string written = "\xEF\xBB\xBF" + JsonUtilityWrapper::ToJson(*table, true);
    auto again = TranslationManager::ParseTable(std::vector<std::uint8_t>(written.begin(), written.end()), "Cache");
    if (!again || JsonUtilityWrapper::ToJson(*again, true) != JsonUtilityWrapper::ToJson(*table, true)) std::abort();
    return 0;
}
