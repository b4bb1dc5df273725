// WebAddress: a channel's address as the parent typed it, made into the web address the app stores.
#pragma once

#include <string>
#include <string_view>

namespace WebAddress {

// True for an address that starts with "http://" or "https://" (letter case ignored).
bool IsWeb(std::string_view address);

// The address trimmed, with "https://" in front when it names no scheme of its own ("example.org/zoo",
// "//example.org", "localhost:8080/x"); an address with a scheme ("http://…", "javascript:…") and an
// empty one stay as they are.
std::string Normalized(std::string_view typed);

}  // namespace WebAddress
