// ChannelsDbReader: simdjson checks the whole text (UTF-8 and grammar) into its flat tape, and the
// records are filled from the tape's values by the same rules as their from_json.
#include "catalogue/ChannelsDbReader.h"

#include <limits>
#include <new>
#include <string>
#include <vector>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "platform/files/JsonDocumentLimits.h"

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// Named copies: a range-for over value_unsafe() of a temporary result would outlive that result.
simdjson::dom::array ArrayOf(element value) { return value.get_array().value_unsafe(); }
// value_unsafe skips the error check, so the caller must already know that the value is an object;
// ArrayOf needs the same for arrays.
simdjson::dom::object ObjectOf(element value) { return value.get_object().value_unsafe(); }

// Signed, unsigned and floating-point values all come out as "number".
const char* TypeName(element value) {
    switch (value.type()) {
        case element_type::ARRAY:
            return "array";
        case element_type::OBJECT:
            return "object";
        case element_type::STRING:
            return "string";
        case element_type::BOOL:
            return "boolean";
        case element_type::NULL_VALUE:
            return "null";
        default:
            return "number";
    }
}

// Never returns, so readers can take the value unchecked after calling it. A tags value of 5 gives
// "'tags' must be an array, not number". The exception type is the one the records' from_json
// rules promise, and TryParse catches it as a std::exception.
[[noreturn]] void WrongType(const char* key, const char* expected, element value) {
    throw nlohmann::json::type_error::create(
        302, std::string("'") + key + "' must be " + expected + ", not " + TypeName(value), nullptr);
}

void ReadString(element value, const char* key, std::string& field) {
    // Leaves whatever the field holds, so a null rating stays "G".
    if (value.is_null()) return;
    if (!value.is_string()) WrongType(key, "a string", value);
    // Copies the characters out of the parser's buffers, which the next parse on this thread
    // reuses.
    field = value.get_string().value_unsafe();
}

void ReadBool(element value, const char* key, bool& field) {
    if (value.is_null()) return;
    if (!value.is_bool()) WrongType(key, "a boolean", value);
    field = value.get_bool().value_unsafe();
}

void ReadInt32(element value, const char* key, std::int32_t& field) {
    if (value.is_null()) return;
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    // Integers beyond 64 bits are refused by the parser itself; fractions are doubles here.
    if (value.type() != element_type::INT64) WrongType(key, "a 32-bit integer", value);
    const std::int64_t number = value.get_int64().value_unsafe();
    // Compared in 64 bits before narrowing: 2147483648 is refused, where the cast alone would give
    // -2147483648.
    if (number < min || number > max) WrongType(key, "a 32-bit integer", value);
    field = static_cast<std::int32_t>(number);
}

// Calls `read` for every entry of the list that is not null, after checking that it is an `entryKind`.
template <typename Read>
bool ReadEntries(element value, const char* key, element_type entryType, const char* entryKind, Read read) {
    // False means the value was null and nothing was read; an empty array gives true.
    if (value.is_null()) return false;
    if (!value.is_array()) WrongType(key, "an array", value);
    for (element entry : ArrayOf(value)) {
        if (entry.is_null()) continue;
        // The message names the entry's type, not the list's: ["a", 3] under tags reports "must be
        // an array of strings, not number".
        if (entry.type() != entryType) WrongType(key, entryKind, entry);
        read(entry);
    }
    return true;
}

void ReadStrings(element value, const char* key, std::vector<std::string>& field) {
    if (value.is_null()) return;
    // A key that occurs twice in an object therefore replaces the earlier list instead of adding
    // to it. ["a", null, "b"] gives two strings.
    field.clear();
    ReadEntries(value, key, element_type::STRING, "an array of strings",
                [&](element entry) { field.emplace_back(entry.get_string().value_unsafe()); });
}

// Fills the image in place, so an object with only a src keeps the "16:9" aspect.
void ReadImage(element value, ImageInfo& image) {
    if (value.is_null()) return;
    if (!value.is_object()) WrongType("image", "an object", value);
    for (auto [key, field] : ObjectOf(value)) {
        if (key == "src")
            ReadString(field, "src", image.src);
        else if (key == "aspect")
            ReadString(field, "aspect", image.aspect);
    }
}

void ReadMeta(element value, std::vector<MetaKV>& metas) {
    if (value.is_null()) return;
    metas.clear();
    ReadEntries(value, "meta", element_type::OBJECT, "an array of objects", [&](element entry) {
        // The pair is added first and filled through the reference, which stays valid because
        // nothing else is added to `metas` meanwhile. An entry without either key stays in the
        // list as a pair of empty strings.
        MetaKV& pair = metas.emplace_back();
        for (auto [key, field] : ObjectOf(entry)) {
            if (key == "key")
                ReadString(field, "key", pair.key);
            else if (key == "value")
                ReadString(field, "value", pair.value);
        }
    });
}

// Expects an object, which ReadEntries has checked for each channel. Keys may come in any order;
// if one repeats, a later value that is not null overwrites the earlier one, except that a
// repeated image is merged field by field.
void ReadChannel(element value, ChannelItem& item) {
    for (auto [key, field] : ObjectOf(value)) {
        if (key == "id")
            ReadString(field, "id", item.id);
        else if (key == "name")
            ReadString(field, "name", item.name);
        else if (key == "url")
            ReadString(field, "url", item.url);
        else if (key == "image")
            ReadImage(field, item.image);
        else if (key == "category")
            ReadString(field, "category", item.category);
        else if (key == "tags")
            ReadStrings(field, "tags", item.tags);
        else if (key == "rating")
            ReadString(field, "rating", item.rating);
        else if (key == "lang")
            ReadStrings(field, "lang", item.lang);
        else if (key == "enabled")
            ReadBool(field, "enabled", item.enabled);
        else if (key == "meta")
            ReadMeta(field, item.meta);
        else if (key == "userPref")
            ReadInt32(field, "userPref", item.userPref);
    }
}

void ReadChannels(element value, std::vector<std::shared_ptr<ChannelItem>>& channels) {
    if (value.is_null()) return;
    // ReadEntries makes this check too, but the size is taken from the array before it runs.
    if (!value.is_array()) WrongType("channels", "an array", value);
    channels.clear();
    // Null entries are counted here although they are skipped, so the reservation can be larger
    // than the final list.
    channels.reserve(ArrayOf(value).size());
    ReadEntries(value, "channels", element_type::OBJECT, "an array of objects", [&](element entry) {
        // A new item starts from the record's defaults, which absent keys leave in place: rating
        // "G", enabled, userPref 1. Since null entries never reach this point, the list holds no
        // null pointers.
        auto item = std::make_shared<ChannelItem>();
        ReadChannel(entry, *item);
        channels.push_back(std::move(item));
    });
}

// A parser that refuses documents nested deeper than plat::MAX_JSON_DEPTH, as every JSON reader does.
simdjson::dom::parser NewParser() {
    simdjson::dom::parser parser;
    // Starts with the smallest buffers, which the parser enlarges when a longer text arrives; the
    // depth limit stays as set here.
    if (parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, plat::MAX_JSON_DEPTH) != simdjson::SUCCESS)
        throw std::bad_alloc();
    return parser;
}

}  // namespace

// The elements read below point into the thread's parser and are valid only until its next parse,
// so the readers copy everything into the records. A throw from any of them discards the local
// `db`, and no partly filled list gets out.
ChannelsDb ChannelsDbReader::Parse(const std::string& text) {
    // One parser per thread keeps its buffers from one list to the next.
    thread_local simdjson::dom::parser parser = NewParser();
    static_assert(PADDING >= simdjson::SIMDJSON_PADDING);
    // Text from CleanText has this spare capacity. For any other string without it, the parser is
    // told to make its own padded copy, since it may read past the end of the text.
    const bool padded = text.capacity() - text.size() >= PADDING;
    element root;
    // The simdjson error code is turned into a nlohmann exception, so callers handle bad syntax
    // and wrong types as one family. The position is given as 0.
    if (auto error = parser.parse(text.data(), text.size(), !padded).get(root))
        throw nlohmann::json::parse_error::create(101, 0, simdjson::error_message(error), nullptr);
    ChannelsDb db;
    // A root of another kind gives the defaults without throwing; TryParse refuses such text
    // before it gets here.
    if (!root.is_object()) return db;
    for (auto [key, field] : ObjectOf(root)) {
        if (key == "version")
            ReadInt32(field, "version", db.version);
        else if (key == "lastUpdatedUtc")
            ReadString(field, "lastUpdatedUtc", db.lastUpdatedUtc);
        else if (key == "channels")
            ReadChannels(field, db.channels);
    }
    return db;
}
