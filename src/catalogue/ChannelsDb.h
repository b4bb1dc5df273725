// ChannelsDb: the channel records (ImageInfo, MetaKV, ChannelItem, ChannelsDb) and their JSON form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct ImageInfo {
    std::string src;
    std::string aspect = "16:9";
};

struct MetaKV {
    std::string key;
    std::string value;
};

struct ChannelItem {
    std::string id;
    std::string name;
    std::string url;
    ImageInfo image;
    std::string category;
    std::vector<std::string> tags;
    std::string rating = "G";
    std::vector<std::string> lang;
    bool enabled = true;
    std::vector<MetaKV> meta;
    std::int32_t userPref = 1;
};

// Items are held by shared pointer so that a reader keeps a valid item while the catalogue
// recomposes its database; the lists never hold null entries. Copying a ChannelsDb shares its
// items: use ChannelsDbFiles::DeepClone for independent copies.
struct ChannelsDb {
    std::int32_t version = 1;
    std::string lastUpdatedUtc;
    std::vector<std::shared_ptr<ChannelItem>> channels;
};

// JSON mapping. Reading: absent keys (and null values) keep the field's default, unknown keys are
// ignored, a value of the wrong type throws nlohmann::json::exception. Writing: every field, in
// declaration order.
void to_json(nlohmann::ordered_json& json, const ImageInfo& image);
void to_json(nlohmann::ordered_json& json, const MetaKV& pair);
void to_json(nlohmann::ordered_json& json, const ChannelItem& item);
void to_json(nlohmann::ordered_json& json, const ChannelsDb& db);
void from_json(const nlohmann::json& json, ImageInfo& image);
void from_json(const nlohmann::json& json, MetaKV& pair);
void from_json(const nlohmann::json& json, ChannelItem& item);
void from_json(const nlohmann::json& json, ChannelsDb& db);
