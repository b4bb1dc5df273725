// DailymotionMaskRule: Dailymotion hosts (main domain and short links) and the preset of the embedded
// player and of the other pages.
#include "masking/DailymotionMaskRule.h"

#include "engine/core/Text.h"
#include "masking/MaskRuleUrl.h"
#include "webview/VideoServiceHosts.h"

using namespace eng;

bool DailymotionMaskRule::CanHandle(const std::string& url) {
    return MaskRuleUrl::ServiceOf(url) == VideoService::Dailymotion;
}

MaskPreset DailymotionMaskRule::GetPreset(const std::string& url, float /*aspectRatio*/) {
    if (text::Contains(text::ToLowerInvariant(url), "/embed/")) return MaskPreset::None();
    return MaskPreset::Sides(true, false, false, false);
}
