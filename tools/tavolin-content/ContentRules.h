// ContentRules: what a publication must satisfy, shared by `publish` (on the source) and `check` (on
// what a server serves), so that the check passes exactly what a publish accepts.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace content_rules {

using Json = nlohmann::ordered_json;

// The ids met so far, keyed as the app compares them (without case), each with its first spelling.
using SeenIds = std::map<std::string, std::string>;

// The text without a leading UTF-8 byte-order mark.
std::string_view WithoutBom(std::string_view text);

// "chaîne n° 3 (id « x »)": how a fault names a channel of the list.
std::string Describe(size_t index, const Json& entry);

// The channel's own faults by the catalogue's rules and a publication's needs (an id, unique without
// case among `seen`, a name, a web address, an image source); empty when none.
std::string ChannelFault(const Json& entry, SeenIds& seen);

// The faults of an optional file's content; empty when sound.
std::string VersionFileFault(std::string_view text);
std::string TranslationsFault(std::string_view text);

}  // namespace content_rules
