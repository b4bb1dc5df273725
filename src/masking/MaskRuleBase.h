// MaskRuleBase: a settings asset that, for the URLs of one video service, says which edges of the web
// view to cover by default (or that none should be).
#pragma once

#include <string>

#include "masking/MaskPreset.h"

class MaskRuleBase {
public:
    virtual ~MaskRuleBase() = default;

    virtual bool CanHandle(const std::string& url) = 0;
    // `aspectRatio` is the screen's width over its height.
    virtual MaskPreset GetPreset(const std::string& url, float aspectRatio) = 0;

protected:
    MaskRuleBase() = default;
    MaskRuleBase(const MaskRuleBase&) = default;
    MaskRuleBase& operator=(const MaskRuleBase&) = default;
};
