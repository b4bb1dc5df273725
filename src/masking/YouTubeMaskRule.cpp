// YouTubeMaskRule: YouTube hosts (the main and privacy-enhanced domains with their subdomains, and the
// short-link host) and the preset of each kind of YouTube page.
#include "masking/YouTubeMaskRule.h"

#include "engine/core/Text.h"
#include "masking/MaskRuleUrl.h"
#include "masking/VideoServiceHosts.h"

using namespace eng;

namespace {

// The domain itself or any of its subdomains.
bool IsDomainOrSubdomain(const std::string& host, std::string_view domain) {
    return host == domain || text::EndsWith(host, "." + std::string(domain));
}

}  // namespace

bool YouTubeMaskRule::CanHandle(const std::string& url) {
    auto host = MaskRuleUrl::LowerHost(url);
    if (!host) return false;
    return *host == VideoServiceHosts::YOUTUBE_SHORT_LINK ||
           IsDomainOrSubdomain(*host, VideoServiceHosts::YOUTUBE_MAIN) ||
           IsDomainOrSubdomain(*host, VideoServiceHosts::YOUTUBE_NOCOOKIE_DOMAIN);
}

MaskPreset YouTubeMaskRule::GetPreset(const std::string& url, float aspectRatio) {
    if (url.empty()) return MaskPreset::Unset();
    std::string lower = text::ToLowerInvariant(url);
    auto has = [&lower](std::string_view part) { return text::Contains(lower, part); };

    if (has("/embed/") || has("videoseries") || has(VideoServiceHosts::YOUTUBE_NOCOOKIE_DOMAIN))
        return MaskPreset::None();
    if (has("/@")) return MaskPreset::Sides(true, true, false, aspectRatio < rightMaskIfAspectBelow);
    if (has("watch?") || has("playlist?")) return MaskPreset::Sides(true, true, false, false);
    return MaskPreset::Unset();
}
