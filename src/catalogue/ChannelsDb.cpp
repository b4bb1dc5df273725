// ChannelsDb: JSON reading and writing of the channel records, with strict field types.
#include "catalogue/ChannelsDb.h"

#include <limits>

#include <nlohmann/json.hpp>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Uses error 302, the library's own code for a type mismatch, so callers that catch
// nlohmann::json::exception handle these checks like the library's errors. The message gives only
// the JSON kind: 3000000000 for userPref reads "'userPref' must be a 32-bit integer, not number".
[[noreturn]] void ThrowWrongType(const json& value, const char* key, const char* expected) {
    throw json::type_error::create(
        302, std::string("'") + key + "' must be " + expected + ", not " + value.type_name(), &value);
}

// The value stored under `key`, or null when the key is absent.
const json* FieldOrNull(const json& object, const char* key) {
    // find() gives end() on a value that is not an object, so such a value reads as a record with
    // no fields instead of throwing.
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

void ReadString(const json& object, const char* key, std::string& field) {
    const json* value = FieldOrNull(object, key);
    if (!value) return;
    if (!value->is_string()) ThrowWrongType(*value, key, "a string");
    field = value->get<std::string>();
}

void ReadBool(const json& object, const char* key, bool& field) {
    const json* value = FieldOrNull(object, key);
    if (!value) return;
    if (!value->is_boolean()) ThrowWrongType(*value, key, "a boolean");
    field = value->get<bool>();
}

void ReadInt32(const json& object, const char* key, std::int32_t& field) {
    const json* value = FieldOrNull(object, key);
    if (!value) return;
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as a signed 64-bit
    // number would turn into -1 and pass. Non-negative integers from a parsed text take this
    // branch, negative ones the signed test, and a fraction such as 1.0 is refused.
    bool fits = value->is_number_unsigned() ? value->get<std::uint64_t>() <= std::uint64_t(max)
                : value->is_number_integer()
                    ? value->get<std::int64_t>() >= min && value->get<std::int64_t>() <= max
                    : false;
    if (!fits) ThrowWrongType(*value, key, "a 32-bit integer");
    field = value->get<std::int32_t>();
}

void ReadObject(const json& object, const char* key, auto& field) {
    const json* value = FieldOrNull(object, key);
    if (!value) return;
    if (!value->is_object()) ThrowWrongType(*value, key, "an object");
    // Filled in place by the type's own from_json, so {"src": "a"} leaves the aspect at its
    // default "16:9".
    value->get_to(field);
}

// A JSON array of T (or of shared T); null entries are skipped.
template <typename T>
void ReadList(const json& object, const char* key, std::vector<T>& field) {
    const json* value = FieldOrNull(object, key);
    if (!value) return;
    if (!value->is_array()) ThrowWrongType(*value, key, "an array");
    // Cleared only once the value is known to be an array: a null keeps the old entries, while []
    // empties the list.
    field.clear();
    for (const json& entry : *value) {
        // Skipping nulls here keeps the rule that a channel list holds no null pointer, on which
        // to_json relies.
        if (entry.is_null()) continue;
        if constexpr (std::is_same_v<T, std::string>) {
            if (!entry.is_string()) ThrowWrongType(entry, key, "an array of strings");
        } else {
            if (!entry.is_object()) ThrowWrongType(entry, key, "an array of objects");
        }
        if constexpr (std::is_same_v<T, std::shared_ptr<ChannelItem>>) {
            field.push_back(std::make_shared<ChannelItem>(entry.get<ChannelItem>()));
        } else {
            field.push_back(entry.get<T>());
        }
    }
}

}  // namespace

void to_json(ordered_json& out, const ImageInfo& image) {
    out = ordered_json{{"src", image.src}, {"aspect", image.aspect}};
}

void to_json(ordered_json& out, const MetaKV& pair) {
    out = ordered_json{{"key", pair.key}, {"value", pair.value}};
}

void to_json(ordered_json& out, const ChannelItem& item) {
    out = ordered_json::object();
    // ordered_json keeps insertion order, so the order of these lines is the order in the file.
    out["id"] = item.id;
    out["name"] = item.name;
    out["url"] = item.url;
    out["image"] = item.image;
    out["category"] = item.category;
    out["tags"] = item.tags;
    out["rating"] = item.rating;
    out["lang"] = item.lang;
    out["enabled"] = item.enabled;
    out["meta"] = item.meta;
    out["userPref"] = item.userPref;
}

void to_json(ordered_json& out, const ChannelsDb& db) {
    out = ordered_json::object();
    out["version"] = db.version;
    out["lastUpdatedUtc"] = db.lastUpdatedUtc;
    // Set explicitly so that an empty list is still written, as [].
    out["channels"] = ordered_json::array();
    for (const auto& item : db.channels) out["channels"].push_back(*item);
}

void from_json(const json& in, ImageInfo& image) {
    ReadString(in, "src", image.src);
    ReadString(in, "aspect", image.aspect);
}

void from_json(const json& in, MetaKV& pair) {
    ReadString(in, "key", pair.key);
    ReadString(in, "value", pair.value);
}

// Absent keys leave the item as it was passed in. A new field needs a line here, one in to_json
// and one in ReadChannel of ChannelsDbReader.cpp, or it is lost between saving and loading.
void from_json(const json& in, ChannelItem& item) {
    ReadString(in, "id", item.id);
    ReadString(in, "name", item.name);
    ReadString(in, "url", item.url);
    ReadObject(in, "image", item.image);
    ReadString(in, "category", item.category);
    ReadList(in, "tags", item.tags);
    ReadString(in, "rating", item.rating);
    ReadList(in, "lang", item.lang);
    ReadBool(in, "enabled", item.enabled);
    ReadList(in, "meta", item.meta);
    ReadInt32(in, "userPref", item.userPref);
}

void from_json(const json& in, ChannelsDb& db) {
    ReadInt32(in, "version", db.version);
    ReadString(in, "lastUpdatedUtc", db.lastUpdatedUtc);
    ReadList(in, "channels", db.channels);
}
