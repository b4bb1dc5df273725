// MaskRuleUrl: the lower-cased host and the video service of an absolute URL, which the mask rules
// match against.
#pragma once

#include <optional>
#include <string>

#include "webview/VideoServiceHosts.h"

namespace MaskRuleUrl {

// None for an empty URL or one that does not parse as an absolute URI.
std::optional<std::string> LowerHost(const std::string& url);
// Other for an empty URL or one that does not parse as an absolute URI.
VideoService ServiceOf(const std::string& url);

}  // namespace MaskRuleUrl
