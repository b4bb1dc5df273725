// DailymotionMaskRule: Dailymotion hosts (main domain and short links) and the preset of the embedded
// player and of the other pages.
#include "masking/DailymotionMaskRule.h"

#include "engine/core/Text.h"
#include "masking/MaskRuleUrl.h"
#include "masking/VideoServiceHosts.h"

using namespace eng;

bool DailymotionMaskRule::CanHandle(const std::string& url) {
    auto host = MaskRuleUrl::LowerHost(url);
    return host && (text::Contains(*host, VideoServiceHosts::DAILYMOTION_MAIN) ||
                    *host == VideoServiceHosts::DAILYMOTION_SHORT_LINK);
}

MaskPreset DailymotionMaskRule::GetPreset(const std::string& url, float /*aspectRatio*/) {
    if (text::Contains(text::ToLowerInvariant(url), "/embed/")) return MaskPreset::None();
    return MaskPreset::Sides(true, false, false, false);
}
