// NavigationPolicy: the decision for one address from the curated channels' hosts and paths.
#include "webview/NavigationPolicy.h"

#include <optional>
#include <string_view>

#include "engine/core/Text.h"
#include "platform/uri/Uri.h"
#include "platform/webview/NavigationUrls.h"
#include "webview/VideoServiceHosts.h"

using plat::NavigationDecision;
namespace hosts = VideoServiceHosts;

namespace {

// The host checks are exact here: the service's recognition alone would take a look-alike host.
bool IsEmbedPlayerAddress(const plat::Uri& uri, VideoService service) {
    // Lowercased so that the prefix tests below ignore the path's letter case.
    const std::string path = eng::text::ToLowerInvariant(uri.Path());
    switch (service) {
        case VideoService::YouTube:
            return uri.Host() != hosts::YOUTUBE_SHORT_LINK && eng::text::StartsWith(path, "/embed/");
        case VideoService::Vimeo:
            return uri.Host() == hosts::VIMEO_PLAYER && eng::text::StartsWith(path, "/video/");
        case VideoService::Dailymotion:
            return hosts::IsDomainOrSubdomain(uri.Host(), hosts::DAILYMOTION_MAIN) &&
                   eng::text::StartsWith(path, "/embed/");
        case VideoService::Other:
            return false;
    }
    return false;
}

// "www.", "m." and the like name the same site: youtube.com, www.youtube.com and m.youtube.com match.
std::string_view SiteOf(std::string_view host) {
    // At most one prefix is removed, as the first match returns.
    for (std::string_view prefix : {"www.", "m."})
        if (eng::text::StartsWith(host, prefix)) return host.substr(prefix.size());
    return host;
}

std::optional<plat::Uri> ParseChannelUrl(const std::string& url) {
    if (eng::text::IsBlank(url)) return std::nullopt;
    const std::string trimmed = eng::text::Trim(url);
    // An entry written without a scheme, such as "example.com/kids", is read as https so that it
    // has a host to compare.
    return plat::Uri::Parse(trimmed.find("://") == std::string::npos ? "https://" + trimmed : trimmed);
}

// `path` is `base` or lies below it ("/@kids" holds "/@kids/videos" but not "/@kidsclub").
bool IsAtOrBelow(std::string_view path, std::string_view base) {
    while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
    // Trailing slashes were dropped first, so "/@kids/" also matches "/@kids"; a base of "/" holds
    // every path.
    if (base == "/" || eng::text::EqualsIgnoreCase(path, base)) return true;
    return eng::text::StartsWith(path, base, true) && path.size() > base.size() && path[base.size()] == '/';
}

bool IsLocalContent(std::string_view url) {
    for (const char* scheme : {"about:", "data:", "blob:"})
        if (eng::text::StartsWith(url, scheme, true)) return true;
    return false;
}

}  // namespace

NavigationDecision NavigationPolicy::Decide(const std::string& url, const std::string& rewritten,
                                            bool inFrame) const {
    // Comes first, so neither a rewrite nor stayInChannels being off lets such an address through.
    if (plat::IsRefusedMainFrameUrl(url)) return NavigationDecision::Refuse();
    const auto uri = plat::Uri::Parse(url);
    const bool isWeb = uri && (uri->Scheme() == "http" || uri->Scheme() == "https");
    // Ahead of the channel test, so rewrites also apply with stayInChannels off. An answer that
    // differs from the address only in letter case counts as no rewrite, which keeps a page from
    // being sent on to itself.
    if (isWeb && !rewritten.empty() && !eng::text::EqualsIgnoreCase(rewritten, url))
        return NavigationDecision::Rewrite(rewritten);
    // Local content has to be let through before the web test below, which would refuse its
    // schemes; outside a frame it is refused there.
    if (!stayInChannels || (inFrame && IsLocalContent(url))) return NavigationDecision::Allow();
    if (!isWeb) return NavigationDecision::Refuse();

    const VideoService service = ServiceOf(*uri);
    // Players load whichever channels are listed, even with an empty list.
    if (IsEmbedPlayerAddress(*uri, service)) return NavigationDecision::Allow();
    for (const std::string& channelUrl : channelUrls) {
        const auto channel = ParseChannelUrl(channelUrl);
        // A blank or unreadable entry is skipped and the others still count.
        if (!channel || SiteOf(channel->Host()) != SiteOf(uri->Host())) continue;
        // With "youtube.com/@kids" listed, "m.youtube.com/@kids/videos" passes and "/@other" does
        // not. On a host that is no video service, one listed address opens the whole site.
        if (service == VideoService::Other || IsAtOrBelow(uri->Path(), channel->Path()))
            return NavigationDecision::Allow();
    }
    return NavigationDecision::Refuse();
}
