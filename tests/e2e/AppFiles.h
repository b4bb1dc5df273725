// AppFiles: what the end-to-end tests share — where the tavolin binary is, reading a file whole and
// decoding a PNG it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture2D.h"

namespace e2e {

// The built tavolin executable.
std::string TavolinBinary();
// A content server address that refuses at once: the start-up runs offline without waiting.
inline constexpr const char* OFFLINE_CONTENT_SERVER = "http://127.0.0.1:9";
std::string ReadFile(const std::filesystem::path& path);
// True when the file is a PNG that decodes into `image`.
bool DecodePng(const std::filesystem::path& path, eng::Texture2D& image);
// Copies the shipped read-only data into `folder` with a base list of one channel ("test", `name`, at
// `url`, with a bundled picture), for the app's `--assets`.
void WriteOneChannelAssets(const std::filesystem::path& folder, const std::string& name,
                           const std::string& url);
// The same with a base list of the channels given as (name, url), all in one category; the first
// one's id is "test", the next ones' "test2", "test3"…
void WriteChannelAssets(const std::filesystem::path& folder,
                        const std::vector<std::pair<std::string, std::string>>& channels);

}  // namespace e2e
