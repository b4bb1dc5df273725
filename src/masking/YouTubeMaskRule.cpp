// YouTubeMaskRule: YouTube hosts (the main and privacy-enhanced domains with their subdomains, and the
// short-link host) and the preset of each kind of YouTube page.
#include "masking/YouTubeMaskRule.h"

#include "engine/core/Text.h"
#include "masking/MaskRuleUrl.h"
#include "webview/VideoServiceHosts.h"

using namespace eng;

bool YouTubeMaskRule::CanHandle(const std::string& url) {
    return MaskRuleUrl::ServiceOf(url) == VideoService::YouTube;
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
