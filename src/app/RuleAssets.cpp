// RuleAssets: registration and loading of the rule assets.
#include "app/RuleAssets.h"

#include "engine/core/Resources.h"
#include "masking/DailymotionMaskRule.h"
#include "masking/VimeoMaskRule.h"
#include "masking/YouTubeMaskRule.h"
#include "webview/AndroidCookiePlatformRule.h"
#include "webview/DailymotionPlatformRule.h"
#include "webview/VimeoPlatformRule.h"
#include "webview/YouTubePlatformRule.h"

namespace {

// Registers one default-built object per rule class under a string key, then loads those keys back
// as two lists, the platform rules and the mask rules. Registration and loading share these
// constants, so a key is spelled the same on both sides. RegisterRuleAssets fills the resource
// table; the two loaders go through LoadAll, which pairs each key with its class.
constexpr const char* YOUTUBE_RULE = "YouTubePlatformRule";
constexpr const char* VIMEO_RULE = "VimeoPlatformRule";
constexpr const char* DAILYMOTION_RULE = "DailymotionPlatformRule";
constexpr const char* ANDROID_COOKIE_RULE = "AndroidCookiePlatformRule";
constexpr const char* YOUTUBE_MASKS = "YouTubeMaskRule";
constexpr const char* VIMEO_MASKS = "VimeoMaskRule";
constexpr const char* DAILYMOTION_MASKS = "DailymotionMaskRule";

template <class Base, class... Rules>
std::vector<std::shared_ptr<Base>> LoadAll(const std::initializer_list<const char*>& names) {
    std::vector<std::shared_ptr<Base>> rules;
    // The comma fold runs left to right, so the first class takes the first name, the second class
    // the second. The names must follow the order of Rules, and a shorter list would be read past
    // its end.
    auto name = names.begin();
    ((rules.push_back(eng::Resources::Load<Rules>(*name++))), ...);
    // A rule that Load returns as null is dropped, so a list can be shorter than its names and a
    // position in it does not identify a rule.
    std::erase(rules, nullptr);
    return rules;
}

}  // namespace

void RegisterRuleAssets() {
    eng::Resources::Register(YOUTUBE_RULE, YouTubePlatformRule{});
    eng::Resources::Register(VIMEO_RULE, VimeoPlatformRule{});
    eng::Resources::Register(DAILYMOTION_RULE, DailymotionPlatformRule{});
    eng::Resources::Register(ANDROID_COOKIE_RULE, AndroidCookiePlatformRule{});
    eng::Resources::Register(YOUTUBE_MASKS, YouTubeMaskRule{});
    eng::Resources::Register(VIMEO_MASKS, VimeoMaskRule{});
    eng::Resources::Register(DAILYMOTION_MASKS, DailymotionMaskRule{});
}

std::vector<std::shared_ptr<const PlatformRuleBase>> LoadPlatformRules() {
    return LoadAll<const PlatformRuleBase, YouTubePlatformRule, VimeoPlatformRule, DailymotionPlatformRule,
                   AndroidCookiePlatformRule>({YOUTUBE_RULE, VIMEO_RULE, DAILYMOTION_RULE, ANDROID_COOKIE_RULE});
}

std::vector<std::shared_ptr<MaskRuleBase>> LoadMaskRules() {
    return LoadAll<MaskRuleBase, YouTubeMaskRule, VimeoMaskRule, DailymotionMaskRule>(
        {YOUTUBE_MASKS, VIMEO_MASKS, DAILYMOTION_MASKS});
}
