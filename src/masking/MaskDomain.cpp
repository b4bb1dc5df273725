// MaskDomain: host extraction and the folding of hosts onto canonical domains.
#include "masking/MaskDomain.h"

#include <array>
#include <string_view>

#include "engine/core/Text.h"
#include "masking/MaskRuleUrl.h"
#include "webview/VideoServiceHosts.h"

namespace MaskDomain {

namespace {

// The prefixes a host loses, in this order, each at most once.
constexpr std::array<std::string_view, 5> STRIPPED_PREFIXES = {"www.", "m.", "mobile.", "fr.", "en."};

bool IsOrUnder(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

std::string HostOf(const std::string& url) { return MaskRuleUrl::LowerHost(url).value_or(UNKNOWN); }

std::string Canonical(const std::string& host) {
    std::string lower = eng::text::ToLowerInvariant(host);
    if (lower.empty()) return UNKNOWN;
    if (lower == VideoServiceHosts::YOUTUBE_SHORT_LINK) return lower;
    if (IsOrUnder(lower, VideoServiceHosts::YOUTUBE_MAIN))
        return std::string(VideoServiceHosts::YOUTUBE_MAIN);
    if (IsOrUnder(lower, VideoServiceHosts::YOUTUBE_NOCOOKIE_DOMAIN))
        return std::string(VideoServiceHosts::YOUTUBE_NOCOOKIE_DOMAIN);
    std::string_view rest = lower;
    for (std::string_view prefix : STRIPPED_PREFIXES)
        if (rest.starts_with(prefix)) rest.remove_prefix(prefix.size());
    // A host that was nothing but prefixes ("www.") still needs a key of its own.
    return rest.empty() ? UNKNOWN : std::string(rest);
}

}  // namespace MaskDomain
