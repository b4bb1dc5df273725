// VideoServiceHosts: the host names of YouTube, Vimeo and Dailymotion and ServiceOf, which names the
// service of an address; the web view's URL rules and the mask rules both recognise addresses by it.
#pragma once

#include <array>
#include <string_view>

namespace plat {
class Uri;
}

namespace VideoServiceHosts {

// YouTube.
inline constexpr std::string_view YOUTUBE_MAIN = "youtube.com";
inline constexpr std::string_view YOUTUBE_WWW = "www.youtube.com";
inline constexpr std::string_view YOUTUBE_MOBILE = "m.youtube.com";
inline constexpr std::string_view YOUTUBE_MUSIC = "music.youtube.com";
inline constexpr std::string_view YOUTUBE_SHORT_LINK = "youtu.be";
// The privacy-enhanced (no-cookie) domain and its embed host.
inline constexpr std::string_view YOUTUBE_NOCOOKIE_DOMAIN = "youtube-nocookie.com";
inline constexpr std::string_view YOUTUBE_NOCOOKIE_WWW = "www.youtube-nocookie.com";
// The hosts whose pages the YouTube URL rule rewrites, in this order.
inline constexpr std::array<std::string_view, 5> YOUTUBE_PAGE_HOSTS = {
    YOUTUBE_MAIN, YOUTUBE_WWW, YOUTUBE_MOBILE, YOUTUBE_MUSIC, YOUTUBE_SHORT_LINK};

// Vimeo.
inline constexpr std::string_view VIMEO_MAIN = "vimeo.com";
inline constexpr std::string_view VIMEO_PLAYER = "player.vimeo.com";

// Dailymotion.
inline constexpr std::string_view DAILYMOTION_MAIN = "dailymotion.com";
inline constexpr std::string_view DAILYMOTION_SHORT_LINK = "dai.ly";
inline constexpr std::string_view DAILYMOTION_WWW = "www.dailymotion.com";

// The host is the domain itself or one of its subdomains (both in lower case).
bool IsDomainOrSubdomain(std::string_view host, std::string_view domain);

}  // namespace VideoServiceHosts

enum class VideoService { Other, YouTube, Vimeo, Dailymotion };

// The service by the address's host, letter case ignored: YouTube for youtu.be and the main and
// privacy-enhanced domains with their subdomains; Vimeo and Dailymotion for hosts containing their
// main domain, and Dailymotion also for its short-link host.
VideoService ServiceOf(const plat::Uri& uri);
