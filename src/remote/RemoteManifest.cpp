// RemoteManifest: JSON reading of the manifest; absent or null fields keep their defaults, unknown ones are
// ignored.
#include "remote/RemoteManifest.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

// A number field must be a whole number its type can hold: the library would cast a fraction or an
// out-of-range value (1e300 into 64 bits is undefined), so those fail the parse like a wrong type.
template <std::integral T>
void CheckWholeNumberFits(const nlohmann::json& value, const char* key) {
    if (!value.is_number()) return;  // the library's own type error follows
    // Unsigned is tested first because the library counts unsigned numbers as integers too, and a
    // value above the signed 64-bit range would turn negative in the second branch. For a signed
    // 32-bit field, 2147483648 fails the first comparison, -1 fits by the second, and 1.0 is
    // refused because it is stored as a floating-point number.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<T>::max())
                      : value.is_number_integer()
                          ? value.get<std::int64_t>() >= std::int64_t(std::numeric_limits<T>::min()) &&
                                value.get<std::int64_t>() <= std::int64_t(std::numeric_limits<T>::max())
                          : false;
    if (!fits)
        throw std::out_of_range(std::string("manifest field \"") + key +
                                "\" is not a whole number in range: " + value.dump());
}

template <class T>
void ReadField(const nlohmann::json& json, const char* key, T& field) {
    auto found = json.find(key);
    // The library's find gives end() for a value that is not an object, so a channel entry such as
    // 7 reads as a channel with defaults and raises no error.
    if (found == json.end() || found->is_null()) return;
    if constexpr (std::integral<T> && !std::same_as<T, bool>) CheckWholeNumberFits<T>(*found, key);
    found->get_to(field);
}

// The parser calls this for every value and container start with the number of containers around it.
bool RefuseTooDeep(int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    // The outermost container is reported at depth 0. With a limit of 3, [[[]]] would pass with
    // depths 0, 1 and 2, while [[[1]]] would be refused for the number at depth 3. It has to
    // throw: returning false would merely drop the value and let the parse go on.
    if (static_cast<std::size_t>(depth) >= plat::MAX_JSON_DEPTH)
        throw std::out_of_range("manifest nested deeper than " + std::to_string(plat::MAX_JSON_DEPTH) + " levels");
    return true;
}

}  // namespace

// The library finds these from_json functions by argument type, so they stay outside the unnamed
// namespace, beside the types they read.
void from_json(const nlohmann::json& json, RemoteFileMeta& meta) {
    ReadField(json, "path", meta.path);
    ReadField(json, "etag", meta.etag);
    ReadField(json, "sha256", meta.sha256);
    ReadField(json, "bytes", meta.bytes);
}

void from_json(const nlohmann::json& json, FileDict& files) {
    if (auto found = json.find("channels_json"); found != json.end() && !found->is_null())
        files.channels_json = found->get<RemoteFileMeta>();
}

void from_json(const nlohmann::json& json, ChannelImageMeta& image) {
    ReadField(json, "src", image.src);
    ReadField(json, "sha256", image.sha256);
    ReadField(json, "bytes", image.bytes);
}

void from_json(const nlohmann::json& json, RemoteChannelEntry& entry) {
    ReadField(json, "id", entry.id);
    ReadField(json, "name", entry.name);
    ReadField(json, "url", entry.url);
    ReadField(json, "category", entry.category);
    ReadField(json, "rating", entry.rating);
    ReadField(json, "lang", entry.lang);
    ReadField(json, "tags", entry.tags);
    ReadField(json, "enabled", entry.enabled);
    if (auto found = json.find("image"); found != json.end() && !found->is_null())
        entry.image = found->get<ChannelImageMeta>();
}

void from_json(const nlohmann::json& json, RemoteManifest& manifest) {
    ReadField(json, "schema", manifest.schema);
    ReadField(json, "version", manifest.version);
    ReadField(json, "lastUpdatedUtc", manifest.lastUpdatedUtc);
    ReadField(json, "baseUrl", manifest.baseUrl);
    ReadField(json, "imagesBaseUrl", manifest.imagesBaseUrl);
    if (auto found = json.find("files"); found != json.end() && !found->is_null())
        manifest.files = found->get<FileDict>();
    if (auto found = json.find("channels"); found != json.end() && !found->is_null()) {
        // Asking for the array type makes any other type throw; a plain loop over the JSON value
        // would also accept an object and walk through its members.
        for (const auto& entry : found->get_ref<const nlohmann::json::array_t&>()) {
            // A null entry keeps its place as an empty one, so in [a, null, b] the last channel
            // stays at index 2.
            if (entry.is_null())
                manifest.channels.emplace_back();
            else
                manifest.channels.emplace_back(entry.get<RemoteChannelEntry>());
        }
    }
}

std::optional<RemoteManifest> RemoteManifest::Parse(std::string_view json, std::string& error) {
    try {
        auto document = nlohmann::json::parse(json, RefuseTooDeep);
        // Without this check a document such as [] would pass as a manifest made of defaults,
        // since every field would count as absent.
        if (!document.is_object()) {
            error = "Manifest parse null";
            return std::nullopt;
        }
        return document.get<RemoteManifest>();
    } catch (const std::exception& failure) {
        // Syntax errors, wrong types and the range and depth refusals above all end here, so the
        // caller gets either a completely read manifest or a reason.
        error = failure.what();
        return std::nullopt;
    }
}
