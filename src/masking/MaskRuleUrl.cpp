// MaskRuleUrl: host extraction through the platform's URI parser.
#include "masking/MaskRuleUrl.h"

#include "engine/core/Text.h"
#include "platform/uri/Uri.h"

namespace MaskRuleUrl {

// Parses a URL afresh on each call and hands back its lower-cased host or its video service, with
// a "none" answer when the URL is empty or does not parse.
std::optional<std::string> LowerHost(const std::string& url) {
    if (url.empty()) return std::nullopt;
    auto uri = plat::Uri::Parse(url);
    if (!uri) return std::nullopt;
    return eng::text::ToLowerInvariant(uri->Host());
}

VideoService ServiceOf(const std::string& url) {
    if (url.empty()) return VideoService::Other;
    auto uri = plat::Uri::Parse(url);
    // The leading :: reaches the global function that takes a parsed URI; inside this namespace
    // the plain name finds the string version and hides it.
    return uri ? ::ServiceOf(*uri) : VideoService::Other;
}

}  // namespace MaskRuleUrl
