// MaskDomain: the domain under which a URL's mask sides are stored.
#include "masking/MaskDomain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A table of URLs and the domains expected from MaskDomain::OfUrl, which lowers the case of the
// host, drops the port and path, and folds common subdomains, so that variants of one site share
// their stored mask sides.
struct DomainCase {
    std::string url;
    std::string domain;
};

TEST(MaskDomainTest, UrlsFoldOntoTheirCanonicalDomains) {
    const DomainCase cases[] = {
        {"https://www.Example.COM/path", "example.com"},
        {"https://m.example.com/", "example.com"},
        {"https://mobile.example.com/", "example.com"},
        {"https://www.m.example.com/", "example.com"},
        {"https://fr.en.example.com/", "example.com"},
        {"https://en.fr.example.com/", "fr.example.com"},
        {"https://fr.m.example.com/", "m.example.com"},
        {"https://m.www.example.com/", "www.example.com"},
        {"http://www.example.com:8080/x?y=1", "example.com"},
        {"https://music.youtube.com/watch?v=1", "youtube.com"},
        {"https://m.youtube.com/", "youtube.com"},
        {"https://youtube.com/@kids", "youtube.com"},
        {"https://youtu.be/abc", "youtu.be"},
        {"https://www.youtube-nocookie.com/embed/abc", "youtube-nocookie.com"},
        {"https://notyoutube.com/", "notyoutube.com"},
        {"https://sub.vimeo.com/", "sub.vimeo.com"},
        {"not a url", "unknown"},
        {"www.example.com/no-scheme", "unknown"},
        {"", "unknown"},
        {"file:///tmp/page.html", "unknown"},
    };
    for (const auto& [url, domain] : cases) EXPECT_EQ(MaskDomain::OfUrl(url), domain) << url;
}

}  // namespace
