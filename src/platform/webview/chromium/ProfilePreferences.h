// ProfilePreferences: the browser settings the app holds its profile to, written into the profile's
// preferences before the browser starts.
#pragma once

#include <filesystem>
#include <string>

namespace plat::cdp {

// Turns the browser's page preloading off ("net.network_prediction_options": never): pages are
// then never fetched or rendered ahead on a page's speculation rules, so every page the view shows
// comes through a request the navigation filter holds. The rest of the preferences file is kept;
// one that cannot be read as JSON is replaced. False with `error` when it cannot be written.
bool TurnOffPreloading(const std::filesystem::path& profileFolder, std::string& error);

}  // namespace plat::cdp
