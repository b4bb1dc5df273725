// Tests of the home-network check: every range in and out, IPv6 forms, and text that is no address.
#include "platform/httpd/LocalNetworkAddress.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* address;
    bool local;
};

TEST(LocalNetworkAddress, RangesOfTheHomeNetworkOnly) {
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.255.1.2", true},
        {"10.0.0.1", true},
        {"10.255.255.255", true},
        {"172.16.0.1", true},
        {"172.31.255.254", true},
        {"172.15.255.255", false},
        {"172.32.0.1", false},
        {"192.168.1.20", true},
        {"192.169.0.1", false},
        {"169.254.3.4", true},
        {"169.253.0.1", false},
        {"8.8.8.8", false},
        {"1.1.1.1", false},
        {"100.64.0.1", false},
        {"0.0.0.0", false},
        {"255.255.255.255", false},
        {"11.0.0.1", false},
        {"::1", true},
        {"fe80::1", true},
        {"febf::1", true},
        {"fec0::1", false},
        {"fd12:3456::1", true},
        {"fc00::1", true},
        {"2001:db8::1", false},
        {"2a00:1450::1", false},
        {"::ffff:192.168.0.2", true},
        {"::ffff:8.8.8.8", false},
        {"::", false},
        {"::2", false},
        {"", false},
        {"localhost", false},
        {"192.168.1", false},
        {"192.168.1.1.1", false},
        {"192.168.1.256", false},
        {" 192.168.1.1", false},
        {"192.168.1.1 ", false},
        {"fe80::1%eth0", false},
        {"::ffff:10.0.0.1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsLocalNetworkPeer(c.address), c.local) << c.address;
}

TEST(LocalNetworkAddress, HostileTextIsNoAddress) {
    EXPECT_FALSE(plat::IsLocalNetworkPeer(std::string(10000, '1')));
    EXPECT_FALSE(plat::IsLocalNetworkPeer(std::string("127.0.0.1\0evil", 14)));
    EXPECT_FALSE(plat::IsLocalNetworkPeer("\xff\xfe"));
}

TEST(LocalNetworkAddress, OwnAddressesAreLocalWithLoopbackLast) {
    const auto addresses = plat::LocalNetworkAddresses();
    // With an empty list both loops below would pass without checking anything.
    ASSERT_FALSE(addresses.empty());
    for (const auto& address : addresses) EXPECT_TRUE(plat::IsLocalNetworkPeer(address)) << address;
    bool seenLoopback = false;
    for (const auto& address : addresses) {
        const bool loopback = address.starts_with("127.");
        EXPECT_FALSE(seenLoopback && !loopback) << "a network address after loopback: " << address;
        seenLoopback = seenLoopback || loopback;
    }
}

}  // namespace
