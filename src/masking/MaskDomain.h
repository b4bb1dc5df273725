// MaskDomain: the domain under which the mask sides of a URL are stored, so that the hosts of one
// site (www., m., language sub-domains, YouTube's many hosts) share one set of sides.
#pragma once

#include <string>

namespace MaskDomain {

inline constexpr const char* UNKNOWN = "unknown";

// The URL's host in lower case; "unknown" when the URL is empty or not an absolute URI.
std::string HostOf(const std::string& url);

// The canonical domain of a host: "unknown" for none; YouTube's hosts folded onto their domains;
// otherwise the host without a leading "www.", "m.", "mobile.", "fr.", "en." (in this order, each
// at most once).
std::string Canonical(const std::string& host);

// Canonical(HostOf(url)).
inline std::string OfUrl(const std::string& url) { return Canonical(HostOf(url)); }

}  // namespace MaskDomain
