// VimeoPlatformRule: turns a Vimeo video page (vimeo.com/<number>) into the Vimeo player.
#pragma once

#include "webview/PlatformRuleBase.h"

class VimeoPlatformRule : public PlatformRuleBase {
public:
    VimeoPlatformRule() : PlatformRuleBase("VimeoPlatformRule") {}

    bool enable = true;
    bool addAutoplay = true;
    bool autoMuteForAutoplay = false;
    bool transparent = false;

    std::unique_ptr<PlatformRuleBase> Clone() const override;
    bool CanHandle(const std::string& url) override;
    std::optional<std::string> TryRewriteUrl(const std::string& url, bool isNavigationEvent) override;
};
