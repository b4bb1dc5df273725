// VideoServiceHosts: which service a host belongs to, and whether a host lies under a domain.
#include "webview/VideoServiceHosts.h"

#include <string>

#include "engine/core/Text.h"
#include "platform/uri/Uri.h"

using namespace eng;

bool VideoServiceHosts::IsDomainOrSubdomain(std::string_view host, std::string_view domain) {
    // The added dot keeps the match on a label boundary: "m.youtube.com" ends with ".youtube.com"
    // and matches, while "notyoutube.com" does not.
    return host == domain || text::EndsWith(host, "." + std::string(domain));
}

VideoService ServiceOf(const plat::Uri& uri) {
    using namespace VideoServiceHosts;
    // The host constants are in lower case and == compares exactly, so the host is lowered once
    // before all the tests.
    std::string host = text::ToLowerInvariant(uri.Host());
    if (host == YOUTUBE_SHORT_LINK || IsDomainOrSubdomain(host, YOUTUBE_MAIN) ||
        IsDomainOrSubdomain(host, YOUTUBE_NOCOOKIE_DOMAIN))
        return VideoService::YouTube;
    if (text::Contains(host, VIMEO_MAIN)) return VideoService::Vimeo;
    if (text::Contains(host, DAILYMOTION_MAIN) || host == DAILYMOTION_SHORT_LINK)
        return VideoService::Dailymotion;
    return VideoService::Other;
}
