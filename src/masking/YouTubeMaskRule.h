// YouTubeMaskRule: covers the edges around the player on YouTube pages, with the right edge too on
// channel pages of narrow screens, and asks for no masking on embedded players.
#pragma once

#include "masking/MaskRuleBase.h"

class YouTubeMaskRule : public MaskRuleBase {
public:
    float rightMaskIfAspectBelow = 1.45f;

    bool CanHandle(const std::string& url) override;
    MaskPreset GetPreset(const std::string& url, float aspectRatio) override;
};
