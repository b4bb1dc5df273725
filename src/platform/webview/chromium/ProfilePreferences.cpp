// ProfilePreferences: the preloading setting merged into the profile's Default/Preferences.
#include "platform/webview/chromium/ProfilePreferences.h"

#include <nlohmann/json.hpp>

#include "platform/files/Files.h"

namespace plat::cdp {
namespace {

// Chromium's value of "net.network_prediction_options" that preloads nothing.
constexpr int NETWORK_PREDICTION_NEVER = 2;

}  // namespace

// Reads the preferences, changes one key and writes the whole document back, or returns true
// without writing when the key already has the wanted value.
bool TurnOffPreloading(const std::filesystem::path& profileFolder, std::string& error) {
    const std::filesystem::path file = profileFolder / "Default" / "Preferences";
    nlohmann::json preferences = nlohmann::json::object();
    if (const auto text = ReadAllText(file)) {
        // With exceptions off, unreadable text parses to a discarded value, which is no object and
        // so becomes an empty one.
        preferences = nlohmann::json::parse(*text, nullptr, false);
        if (!preferences.is_object()) preferences = nlohmann::json::object();
    }
    // Indexing adds a null "net" when it is missing; it must become an object before value() is
    // called, which throws on other types.
    nlohmann::json& net = preferences["net"];
    if (!net.is_object()) net = nlohmann::json::object();
    if (net.value("network_prediction_options", -1) == NETWORK_PREDICTION_NEVER) return true;
    net["network_prediction_options"] = NETWORK_PREDICTION_NEVER;
    std::error_code folderError;
    std::filesystem::create_directories(file.parent_path(), folderError);
    return WriteAtomic(file, preferences.dump(), &error);
}

}  // namespace plat::cdp
