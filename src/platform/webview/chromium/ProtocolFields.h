// ProtocolFields: reading fields of the browser's messages without trusting their shape.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace plat::cdp {

// The member `key` of `object`; null when `object` is no object or has no such member.
const nlohmann::json& Field(const nlohmann::json& object, std::string_view key);
// The member as a string, or `fallback` when it is missing or of another type.
std::string TextField(const nlohmann::json& object, std::string_view key, std::string fallback = {});
// The member as an integer (a whole number of the int range), or `fallback`.
int IntField(const nlohmann::json& object, std::string_view key, int fallback = 0);
bool FlagField(const nlohmann::json& object, std::string_view key, bool fallback = false);

}  // namespace plat::cdp
