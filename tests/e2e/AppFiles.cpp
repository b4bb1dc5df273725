// AppFiles: binary location, whole-file reads and PNG decoding for the end-to-end tests.
#include "AppFiles.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/ImageCodec.h"

namespace e2e {

std::string TavolinBinary() { return std::string(TAVOLIN_BINARY_DIR) + "/src/app/tavolin"; }

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool DecodePng(const std::filesystem::path& path, eng::Texture2D& image) {
    std::string bytes = ReadFile(path);
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    return plat::ImageCodec::DetectFormat(data) == plat::ImageFormat::Png &&
           plat::ImageCodec::Decode(data, image);
}

void WriteOneChannelAssets(const std::filesystem::path& folder, const std::string& name,
                           const std::string& url) {
    WriteChannelAssets(folder, {{name, url}});
}

void WriteChannelAssets(const std::filesystem::path& folder,
                        const std::vector<std::pair<std::string, std::string>>& channels) {
    std::filesystem::copy(std::string(TAVOLIN_SOURCE_DIR) + "/assets", folder,
                          std::filesystem::copy_options::recursive);
    std::ofstream list(folder / "BaseContent.json", std::ios::trunc);
    list << R"({"version": 1, "lastUpdatedUtc": "2026-12-01T00:00:00Z", "channels": [)";
    for (std::size_t i = 0; i < channels.size(); ++i)
        list << (i ? "," : "") << R"({"id": "test)" << (i ? std::to_string(i + 1) : "") << R"(", "name": ")"
             << channels[i].first << R"(", "url": ")" << channels[i].second << R"(", "image": {"src":
           "local://Channels/Images/pbs_kids.png", "aspect": "16:9"}, "category": "Dessins animés",
           "enabled": true, "userPref": 1})";
    list << "]}";
}

}  // namespace e2e
