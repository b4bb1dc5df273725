// RuleAssets: registration and loading of the rule assets.
#include "app/kit/RuleAssets.h"

#include "engine/core/Resources.h"
#include "masking/DailymotionMaskRule.h"
#include "masking/VimeoMaskRule.h"
#include "masking/YouTubeMaskRule.h"
#include "webview/AndroidCookiePlatformRule.h"
#include "webview/DailymotionPlatformRule.h"
#include "webview/VimeoPlatformRule.h"
#include "webview/YouTubePlatformRule.h"

namespace {

// Registers one default-built object per rule under a fixed name, then loads them back by the same
// names into two ordered lists. These constants are the link between both halves: registration and
// loading must agree on the name and on the concrete type. Platform rules and mask rules have
// separate names and separate lists, although they cover the same video services.
constexpr const char* YOUTUBE_RULE = "YouTubePlatformRule";
constexpr const char* VIMEO_RULE = "VimeoPlatformRule";
constexpr const char* DAILYMOTION_RULE = "DailymotionPlatformRule";
constexpr const char* ANDROID_COOKIE_RULE = "AndroidCookiePlatformRule";
constexpr const char* YOUTUBE_MASKS = "YouTubeMaskRule";
constexpr const char* VIMEO_MASKS = "VimeoMaskRule";
constexpr const char* DAILYMOTION_MASKS = "DailymotionMaskRule";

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
    using eng::Resources;
    // The order written here is the order of the result. The cookie rule stands last, after the
    // three video platforms.
    std::vector<std::shared_ptr<const PlatformRuleBase>> rules = {
        Resources::Load<YouTubePlatformRule>(YOUTUBE_RULE), Resources::Load<VimeoPlatformRule>(VIMEO_RULE),
        Resources::Load<DailymotionPlatformRule>(DAILYMOTION_RULE),
        Resources::Load<AndroidCookiePlatformRule>(ANDROID_COOKIE_RULE)};
    // Callers get no null entries, and the others keep their order: if Vimeo's load gave null, the
    // list would be YouTube, Dailymotion, then the Android cookie rule.
    std::erase(rules, nullptr);
    return rules;
}

// Unlike the platform rules, these are handed out as pointers to non-const, so a caller can change
// a rule it receives.
std::vector<std::shared_ptr<MaskRuleBase>> LoadMaskRules() {
    using eng::Resources;
    std::vector<std::shared_ptr<MaskRuleBase>> rules = {
        Resources::Load<YouTubeMaskRule>(YOUTUBE_MASKS), Resources::Load<VimeoMaskRule>(VIMEO_MASKS),
        Resources::Load<DailymotionMaskRule>(DAILYMOTION_MASKS)};
    std::erase(rules, nullptr);
    return rules;
}
