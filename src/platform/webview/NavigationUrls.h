// NavigationUrls: what every web view backend agrees on about main-frame addresses: the schemes a
// page is never shown on, and the key under which two spellings of one address compare equal.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// file:, chrome:, devtools:, javascript: and the browser's other own schemes (view-source:,
// chrome-extension:, chrome-untrusted:), whatever their letter case.
bool IsRefusedMainFrameUrl(std::string_view url);

// Scheme, host, port, path and query as the browser writes them (lower-case scheme and host, "/" for
// an empty path, no fragment); the text itself when it is not an absolute URI.
std::string NavigationKey(std::string_view url);

}  // namespace plat
