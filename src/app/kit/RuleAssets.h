// RuleAssets: the platform rule and mask rule settings assets, registered once by name and loaded
// in the order the router and the mask controller try them.
#pragma once

#include <memory>
#include <vector>

class MaskRuleBase;
class PlatformRuleBase;

void RegisterRuleAssets();
// YouTube, Vimeo, Dailymotion, then the Android cookie patch.
std::vector<std::shared_ptr<const PlatformRuleBase>> LoadPlatformRules();
// YouTube, Vimeo, Dailymotion.
std::vector<std::shared_ptr<MaskRuleBase>> LoadMaskRules();
