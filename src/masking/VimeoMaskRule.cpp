// VimeoMaskRule: Vimeo hosts and the preset of the player and of the other pages.
#include "masking/VimeoMaskRule.h"

#include "engine/core/Text.h"
#include "masking/MaskRuleUrl.h"
#include "masking/VideoServiceHosts.h"

using namespace eng;

bool VimeoMaskRule::CanHandle(const std::string& url) {
    auto host = MaskRuleUrl::LowerHost(url);
    return host && text::Contains(*host, VideoServiceHosts::VIMEO_MAIN);
}

MaskPreset VimeoMaskRule::GetPreset(const std::string& url, float /*aspectRatio*/) {
    std::string playerPrefix = std::string(VideoServiceHosts::VIMEO_PLAYER) + "/";
    if (text::Contains(text::ToLowerInvariant(url), playerPrefix)) return MaskPreset::None();
    return MaskPreset::Sides(true, false, false, false);
}
