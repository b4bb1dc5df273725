// DailymotionPlatformRule: turns Dailymotion video, playlist and short-link pages into the embedded
// player.
#pragma once

#include "webview/PlatformRuleBase.h"

class DailymotionPlatformRule : public PlatformRuleBase {
public:
    DailymotionPlatformRule() : PlatformRuleBase("DailymotionPlatformRule") {}

    bool enable = true;
    bool addAutoplay = true;
    bool forcePlaysInline = true;
    bool autoMuteForAutoplay = false;

    std::unique_ptr<PlatformRuleBase> Clone() const override;
    bool CanHandle(const std::string& url) override;
    std::optional<std::string> TryRewriteUrl(const std::string& url, bool isNavigationEvent) override;

private:
    // "https://www.dailymotion.com/embed/<kind>/<id>" with the playback parameters.
    std::string BuildEmbed(std::string_view kind, const std::string& id) const;
};
