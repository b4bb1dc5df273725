// MaskRuleUrl: the lower-cased host of an absolute URL, which the mask rules match against.
#pragma once

#include <optional>
#include <string>

namespace MaskRuleUrl {

// None for an empty URL or one that does not parse as an absolute URI.
std::optional<std::string> LowerHost(const std::string& url);

}  // namespace MaskRuleUrl
