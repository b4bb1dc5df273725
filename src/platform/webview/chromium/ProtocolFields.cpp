// ProtocolFields: member look-ups that fall back instead of throwing or reading past a value.
#include "platform/webview/chromium/ProtocolFields.h"

#include <limits>

namespace plat::cdp {

// Reads members without throwing on a missing or mistyped one. The typed readers all go through
// Field, which answers with a shared null, so look-ups can be nested: a member of null is null
// again, and the outermost reader gives its fallback. The reference returned may point into the
// object passed in, so it must not be kept longer than that object.
const nlohmann::json& Field(const nlohmann::json& object, std::string_view key) {
    static const nlohmann::json none;
    if (!object.is_object()) return none;
    auto member = object.find(key);
    return member == object.end() ? none : *member;
}

std::string TextField(const nlohmann::json& object, std::string_view key, std::string fallback) {
    const nlohmann::json& value = Field(object, key);
    return value.is_string() ? value.get<std::string>() : fallback;
}

int IntField(const nlohmann::json& object, std::string_view key, int fallback) {
    const nlohmann::json& value = Field(object, key);
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        // A number such as 3000000000 exceeds the int range and gives the fallback instead of
        // being cut down; 5.0 is a float and does too.
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
    } else if (value.is_number_unsigned() && value.get<unsigned long long>() <= std::numeric_limits<int>::max()) {
        return static_cast<int>(value.get<unsigned long long>());
    }
    return fallback;
}

bool FlagField(const nlohmann::json& object, std::string_view key, bool fallback) {
    const nlohmann::json& value = Field(object, key);
    // No conversion is made: 1 or "true" gives the fallback.
    return value.is_boolean() ? value.get<bool>() : fallback;
}

}  // namespace plat::cdp
