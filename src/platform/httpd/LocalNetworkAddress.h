// LocalNetworkAddress: whether a peer's address lies on the home network (private, link-local, unique
// local or loopback ranges), and this machine's own addresses on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// True for an IPv4 address in 10/8, 172.16/12, 192.168/16, 169.254/16 or 127/8, an IPv6 address in
// ::1, fe80::/10 or fc00::/7, and an IPv4-mapped IPv6 address of the IPv4 ranges. Anything else (public
// addresses, names, malformed text) is false. A plain function of the text, safe on any input.
bool IsLocalNetworkPeer(std::string_view address);

// This machine's IPv4 addresses on the home network, loopback last (so the first one is the one a phone
// can reach).
std::vector<std::string> LocalNetworkAddresses();

}  // namespace plat
