// LocalNetworkAddress: the ranges of the home network, checked on the parsed address.
#include "platform/httpd/LocalNetworkAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace plat {

namespace {

// Decides whether a textual address belongs to a home-network range and lists this machine's own
// such IPv4 addresses. IsLocalNetworkPeer filters the characters, parses the text as IPv4 and then
// as IPv6, and passes the binary form to the matching range check. An IPv4-mapped IPv6 address
// ends up in the IPv4 check too. LocalNetworkAddresses puts each interface address through the
// same test, so both functions agree on what is local.
bool IsLocalIpv4(std::uint32_t address) {
    const auto in = [address](std::uint32_t network, int bits) {
        return (address >> (32 - bits)) == (network >> (32 - bits));
    };
    return in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0xA9FE0000, 16) ||
           in(0x7F000000, 8);
}

bool IsLocalIpv6(const std::array<std::uint8_t, 16>& bytes) {
    static constexpr std::array<std::uint8_t, 16> LOOPBACK{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (bytes == LOOPBACK) return true;
    if (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80) return true;  // fe80::/10
    if ((bytes[0] & 0xFE) == 0xFC) return true;                      // fc00::/7
    const bool mapped =
        std::all_of(bytes.begin(), bytes.begin() + 10, [](std::uint8_t b) { return b == 0; }) &&
        bytes[10] == 0xFF && bytes[11] == 0xFF;
    if (!mapped) return false;
    const std::uint32_t v4 = (std::uint32_t{bytes[12]} << 24) | (std::uint32_t{bytes[13]} << 16) |
                             (std::uint32_t{bytes[14]} << 8) | bytes[15];
    return IsLocalIpv4(v4);
}

}  // namespace

bool IsLocalNetworkPeer(std::string_view address) {
    // inet_pton needs a terminated string; addresses are short, anything longer is no address.
    if (address.empty() || address.size() > INET6_ADDRSTRLEN) return false;
    // Digits, hexadecimal letters, dots and colons only: no zone, no NUL that would end the text early.
    if (address.find_first_not_of("0123456789abcdefABCDEF.:") != std::string_view::npos) return false;
    const std::string text(address);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return IsLocalIpv4(ntohl(v4.s_addr));
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
    std::array<std::uint8_t, 16> bytes{};
    std::copy(std::begin(v6.s6_addr), std::end(v6.s6_addr), bytes.begin());
    return IsLocalIpv6(bytes);
}

std::vector<std::string> LocalNetworkAddresses() {
    std::vector<std::string> found;
    std::vector<std::string> loopback;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {"127.0.0.1"};
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) || !IsLocalNetworkPeer(text)) continue;
        (ntohl(in->sin_addr.s_addr) >> 24 == 127 ? loopback : found).emplace_back(text);
    }
    freeifaddrs(list);
    found.insert(found.end(), loopback.begin(), loopback.end());
    // Callers get at least one entry, even with no usable interface.
    if (found.empty()) found.emplace_back("127.0.0.1");
    return found;
}

}  // namespace plat
