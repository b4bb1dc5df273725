// ContentLayout: where the app's content lives inside the data folders, and the pref that asks the
// next sync for all of it. One place for the names that the catalogue, the sync and the editors share.
#pragma once

#include <string_view>

namespace plat::content {

// The published channel catalogue: its name on the content server and at the top of the persistent
// and of the read-only data folder.
inline constexpr const char* BASE_CONTENT_FILE = "BaseContent.json";
// The channel pictures, relative to the persistent data folder (with the trailing slash).
inline constexpr std::string_view IMAGES_FOLDER = "Channels/Images/";
// The pictures the parent captured from a page or imported, inside IMAGES_FOLDER; no sync writes there.
inline constexpr std::string_view USER_CAPTURES_FOLDER = "Channels/Images/UserCaptures";
// The cache of channel thumbnails, relative to the persistent data folder.
inline constexpr std::string_view IMAGES_CACHE_FOLDER = "Channels/ImagesCache";
// A picture source naming a file of IMAGES_FOLDER.
inline constexpr std::string_view LOCAL_IMAGES_SOURCE = "local://Channels/Images/";
// Set to 1: the next content sync downloads the manifest and every picture again, ignoring the
// validators; the sync clears it once it succeeded.
inline constexpr const char* FORCE_FULL_DOWNLOAD_PREF = "Tavolin.Manifest.ForceFullDownload";

}  // namespace plat::content
