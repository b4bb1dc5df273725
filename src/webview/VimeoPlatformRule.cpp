// VimeoPlatformRule: recognition of Vimeo hosts and the player URL of a numeric video page.
#include "webview/VimeoPlatformRule.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "platform/uri/Uri.h"
#include "webview/RuleUrlText.h"
#include "webview/VideoServiceHosts.h"

using namespace eng;

namespace {

// A whole signed 64-bit number: digits with an optional leading sign, within the type's range.
bool IsInt64(std::string_view text) {
    bool negative = text.starts_with('-');
    // The sign is cut off before the digit test, so a lone "-" leaves an empty text and is refused
    // below.
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return false;
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The text holds nothing but digits by now, so the only error left is a number too large for
    // 64 unsigned bits, and the end pointer needs no check.
    if (error != std::errc()) return false;
    // The negative range reaches one further than the positive one: -9223372036854775808 passes,
    // while 9223372036854775808 does not.
    uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    return magnitude <= limit;
}

}  // namespace

std::unique_ptr<PlatformRuleBase> VimeoPlatformRule::Clone() const {
    return std::make_unique<VimeoPlatformRule>(*this);
}

bool VimeoPlatformRule::CanHandle(const std::string& url) {
    if (!enable || url.empty()) return false;
    auto uri = plat::Uri::Parse(url);
    // This is wider than what TryRewriteUrl changes: player.vimeo.com is handled here but gets no
    // rewrite there, and the chain then asks the next rule.
    return uri && ServiceOf(*uri) == VideoService::Vimeo;
}

std::optional<std::string> VimeoPlatformRule::TryRewriteUrl(const std::string& url,
                                                            bool /*isNavigationEvent*/) {
    if (!enable) return std::nullopt;
    auto uri = plat::Uri::Parse(url);
    // Only the bare host is rewritten, so an address that already points to the player is left
    // alone.
    if (!uri || text::ToLowerInvariant(uri->Host()) != VideoServiceHosts::VIMEO_MAIN) return std::nullopt;
    std::string videoId = RuleUrlText::TrimSlashes(uri->Path());
    // "/123/" gives "123" and passes; "/channels/123" keeps its inner slash and fails the digit
    // test.
    if (!IsInt64(videoId)) return std::nullopt;

    std::vector<std::string> pieces;
    if (addAutoplay) pieces.emplace_back("autoplay=1");
    if (autoMuteForAutoplay) pieces.emplace_back("muted=1");
    if (transparent) pieces.emplace_back("transparent=1");
    std::string result = RuleUrlText::WithQuery(
        "https://" + std::string(VideoServiceHosts::VIMEO_PLAYER) + "/video/" + videoId, pieces);
    if (Verbose) Log::Info("[VimeoRule] → " + result);
    return result;
}
