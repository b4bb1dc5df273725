// RemoteManifest: the sync's view of the published BaseContent.json (image bases, image digests, version).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/JsonDocumentLimits.h"

struct RemoteFileMeta {
    std::string path;
    std::string etag;
    std::string sha256;
    std::int64_t bytes = 0;
};

struct FileDict {
    std::optional<RemoteFileMeta> channels_json;
};

struct ChannelImageMeta {
    std::string src;
    std::string sha256;
    std::int64_t bytes = 0;
};

struct RemoteChannelEntry {
    std::string id;
    std::string name;
    std::string url;
    std::string category;
    std::string rating;
    std::vector<std::string> lang;
    std::vector<std::string> tags;
    bool enabled = true;
    std::optional<ChannelImageMeta> image;
};

// Every field is optional; a null channel entry is kept as an empty optional.
struct RemoteManifest {
    // The largest manifest the sync reads; a larger one is refused unparsed.
    static constexpr std::size_t MAX_BYTES = plat::MAX_JSON_DOCUMENT_BYTES;

    std::int32_t schema = 0;
    std::int32_t version = 0;
    std::string lastUpdatedUtc;
    std::string baseUrl;
    std::string imagesBaseUrl;
    std::optional<FileDict> files;
    std::vector<std::optional<RemoteChannelEntry>> channels;

    // Reads UTF-8 JSON (a leading byte-order mark is allowed) nested within plat::MAX_JSON_DEPTH. On
    // failure gives nothing and the reason in `error`: the parser's message, or "Manifest parse null"
    // when the JSON is not an object.
    static std::optional<RemoteManifest> Parse(std::string_view json, std::string& error);
};
