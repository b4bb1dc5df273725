// VimeoMaskRule: Vimeo hosts and the preset of the player and of the other pages.
#include "masking/VimeoMaskRule.h"

#include "engine/core/Text.h"
#include "masking/MaskRuleUrl.h"
#include "webview/VideoServiceHosts.h"

using namespace eng;

bool VimeoMaskRule::CanHandle(const std::string& url) {
    return MaskRuleUrl::ServiceOf(url) == VideoService::Vimeo;
}

MaskPreset VimeoMaskRule::GetPreset(const std::string& url, float /*aspectRatio*/) {
    std::string playerPrefix = std::string(VideoServiceHosts::VIMEO_PLAYER) + "/";
    if (text::Contains(text::ToLowerInvariant(url), playerPrefix)) return MaskPreset::None();
    return MaskPreset::Sides(true, false, false, false);
}
