// JsonUtilityWrapper: reads and writes translation tables as JSON, field by field name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "i18n/TranslationsData.h"

namespace Velmora::I18n {

class JsonUtilityWrapper {
public:
    // The table of a JSON object; fields that are absent or of another type keep their defaults.
    // None when the text is not a JSON object, with the reader's message in *error.
    static std::optional<TranslationsData> FromJson(std::string_view json, std::string* error = nullptr);
    // The table as JSON with the same field names; indented when `pretty`.
    static std::string ToJson(const TranslationsData& data, bool pretty);
};

}  // namespace Velmora::I18n
