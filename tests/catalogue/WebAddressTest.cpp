// A channel's address as typed becomes the web address the app stores: "https://" added where the
// parent named no scheme, nothing else changed.
#include <gtest/gtest.h>

#include "catalogue/WebAddress.h"

namespace {

TEST(WebAddressTest, AnAddressWithoutASchemeGetsHttpsAndOthersStayAsTyped) {
    const std::pair<const char*, const char*> cases[] = {
        {"example.org/zoo", "https://example.org/zoo"},
        {"  www.youtube.com/@Numberblocks ", "https://www.youtube.com/@Numberblocks"},
        {"//example.org/x", "https://example.org/x"},
        {"localhost:8080/page", "https://localhost:8080/page"},
        {"mon_site.example.org", "https://mon_site.example.org"},
        {"https://example.org", "https://example.org"},
        {"HTTP://example.org", "HTTP://example.org"},
        {"ftp://example.org", "ftp://example.org"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"", ""},
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(WebAddress::Normalized(typed), stored) << typed;
    EXPECT_TRUE(WebAddress::IsWeb(WebAddress::Normalized("example.org")));
    EXPECT_FALSE(WebAddress::IsWeb(WebAddress::Normalized("javascript:alert(1)")));
}

}  // namespace
