// VimeoMaskRule: covers the top edge of Vimeo pages and asks for no masking on the Vimeo player.
#pragma once

#include "masking/MaskRuleBase.h"

class VimeoMaskRule : public MaskRuleBase {
public:
    bool CanHandle(const std::string& url) override;
    MaskPreset GetPreset(const std::string& url, float aspectRatio) override;
};
