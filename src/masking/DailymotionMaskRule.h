// DailymotionMaskRule: covers the top edge of Dailymotion pages and asks for no masking on the
// embedded player.
#pragma once

#include "masking/MaskRuleBase.h"

class DailymotionMaskRule : public MaskRuleBase {
public:
    bool CanHandle(const std::string& url) override;
    MaskPreset GetPreset(const std::string& url, float aspectRatio) override;
};
