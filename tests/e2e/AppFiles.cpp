// AppFiles: binary location, whole-file reads, PNG decoding, content and stored preferences for the
// end-to-end tests.
#include "AppFiles.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/ImageCodec.h"
#include "platform/prefs/WatchHistoryTable.h"

namespace e2e {

// Prepares what the app finds at its start, an assets folder and a preferences file, and reads
// back what it leaves behind, such as text, PNG captures and watched seconds. The Store functions
// write through a Prefs already opened by the caller, while StoredWatchSeconds opens the file in
// the data folder itself.
std::string TavolinBinary() { return std::string(TAVOLIN_BINARY_DIR) + "/src/app/tavolin"; }

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, just as an empty file does.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool DecodePng(const std::filesystem::path& path, eng::Texture2D& image) {
    std::string bytes = ReadFile(path);
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    // The format is checked before decoding, so a picture in another format is refused and `image`
    // stays untouched.
    return plat::ImageCodec::DetectFormat(data) == plat::ImageFormat::Png &&
           plat::ImageCodec::Decode(data, image);
}

void WriteOneChannelAssets(const std::filesystem::path& folder, const std::string& name,
                           const std::string& url) {
    WriteChannelAssets(folder, {{name, url}});
}

void WriteChannelAssets(const std::filesystem::path& folder,
                        const std::vector<std::pair<std::string, std::string>>& channels) {
    // Without an overwrite option the copy throws on a file that already exists, so a folder can
    // be filled only once.
    std::filesystem::copy(std::string(TAVOLIN_SOURCE_DIR) + "/assets", folder,
                          std::filesystem::copy_options::recursive);
    // Written after the copy, so that this list replaces one that came with the copied data.
    std::ofstream list(folder / "BaseContent.json", std::ios::trunc);
    list << R"({"version": 1, "lastUpdatedUtc": "2026-12-01T00:00:00Z", "channels": [)";
    for (std::size_t i = 0; i < channels.size(); ++i)
        list << (i ? "," : "") << R"({"id": "test)" << (i ? std::to_string(i + 1) : "") << R"(", "name": ")"
             << channels[i].first << R"(", "url": ")" << channels[i].second << R"(", "image": {"src":
           "local://Channels/Images/pbs_kids.png", "aspect": "16:9"}, "category": "Dessins animés",
           "enabled": true, "userPref": 1})";
    list << "]}";
}

std::unique_ptr<plat::Prefs> OpenAppPrefs(const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    return plat::Prefs::OpenFile(data / plat::Prefs::FILE_NAME);
}

std::string LocalDateYmd(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

void StoreAllowanceToday(plat::Prefs& prefs, int minutes, int secondsLeft) {
    prefs.SetInt("ScreenTime.Enabled", 1);
    // The allowance is split into whole hours and the rest: 90 minutes are stored as 1 and 30.
    prefs.SetInt("ScreenTime.Hours", minutes / 60);
    prefs.SetInt("ScreenTime.Minutes", minutes % 60);
    prefs.SetInt("ScreenTime.RemainingSeconds", secondsLeft);
    prefs.SetString("ScreenTime.LastResetDate", LocalDateYmd());
    prefs.SetString("ScreenTime.AllowanceDate", LocalDateYmd());
}

void StoreBedtimeAroundNow(plat::Prefs& prefs) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int minute = local.tm_hour * 60 + local.tm_min;
    constexpr int DAY = 24 * 60;
    prefs.SetInt("Bedtime.Enabled", 1);
    // Adding a day before the modulo keeps the result from going negative just after midnight: at
    // 00:30, 30 + 1440 - 60 gives 1410, which is 23:30. The end wraps the other way: at 23:30,
    // 1410 + 60 gives 30. From can therefore be greater than To.
    prefs.SetInt("Bedtime.From", (minute + DAY - 60) % DAY);
    prefs.SetInt("Bedtime.To", (minute + 60) % DAY);
}

std::int64_t StoredWatchSeconds(const std::filesystem::path& data, const std::string& channelId) {
    auto prefs = plat::Prefs::OpenFile(data / plat::Prefs::FILE_NAME);
    std::int64_t seconds = 0;
    // Matching rows are summed, and a channel with none gives 0.
    for (const auto& row : prefs->WatchHistory().RowsFrom(""))
        if (row.channelId == channelId) seconds += row.seconds;
    return seconds;
}

}  // namespace e2e
