// AppFiles: what the end-to-end tests share — where the tavolin binary is, reading a file whole and
// decoding a PNG it wrote, the content a test gives the app, and the preferences it stores before a start.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture2D.h"
#include "platform/prefs/Prefs.h"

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

// The app's preferences file in its data folder `data` (the folder made first), opened as the app opens
// it; it may be open in the running app at the same time.
std::unique_ptr<plat::Prefs> OpenAppPrefs(const std::filesystem::path& data);
// The local date of `at` as "yyyyMMdd".
std::string LocalDateYmd(std::time_t at = std::time(nullptr));
// An allowance of `minutes` a day, `secondsLeft` of it left today, on the machine's clock.
void StoreAllowanceToday(plat::Prefs& prefs, int minutes, int secondsLeft);
// Bedtime from an hour ago to an hour from now, on the machine's clock.
void StoreBedtimeAroundNow(plat::Prefs& prefs);
// The seconds watched of channel `channelId`, every day together, in the app's preferences in `data`.
std::int64_t StoredWatchSeconds(const std::filesystem::path& data, const std::string& channelId);

}  // namespace e2e
