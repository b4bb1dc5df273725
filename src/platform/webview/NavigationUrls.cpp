// NavigationUrls: refused schemes and comparison keys of main-frame addresses.
#include "platform/webview/NavigationUrls.h"

#include "engine/core/Text.h"
#include "platform/uri/Uri.h"

namespace plat {

// Vets and normalises main-frame addresses with two independent, stateless functions: one matches
// the trimmed text against a fixed list of scheme prefixes, the other rebuilds a parsed address
// from its parts as a comparison key.
bool IsRefusedMainFrameUrl(std::string_view url) {
    const std::string trimmed = eng::text::Trim(url);
    for (const char* scheme : {"file:", "chrome:", "devtools:", "javascript:", "view-source:",
                               "chrome-extension:", "chrome-untrusted:"})
        if (eng::text::StartsWith(trimmed, scheme, true)) return true;
    return false;
}

std::string NavigationKey(std::string_view url) {
    const auto uri = Uri::Parse(url);
    if (!uri) return std::string(url);
    std::string key = uri->Scheme() + "://" + uri->Host();
    // A negative port is left out, so no ":-1" enters the key.
    if (uri->Port() >= 0) key += ":" + std::to_string(uri->Port());
    key += uri->Path();
    if (!uri->Query().empty()) key += "?" + uri->Query();
    return key;
}

}  // namespace plat
