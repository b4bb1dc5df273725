// YouTubePlatformRule: recognition of YouTube pages, the embed URL of a page, and the loop guard that
// lets the page report the URL this rule produced without rewriting it again.
#include "webview/YouTubePlatformRule.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "platform/uri/Uri.h"
#include "webview/RuleUrlText.h"

using namespace eng;

namespace {

// Turns YouTube page addresses into embedded-player addresses. CanHandle decides by host,
// TryRewriteUrl asks EmbedUrlOf for a target, and BuildEmbed assembles the video or playlist
// address from the option flags. The last address produced stays in _lastForced, so when it comes
// back in it passes once unchanged. An empty optional means there is no rewrite.
bool IsMissingOrSame(const std::optional<std::string>& candidate, const std::string& url) {
    return !candidate || candidate->empty() || text::EqualsIgnoreCase(*candidate, url);
}

}  // namespace

bool YouTubePlatformRule::KeyLess::operator()(const std::string& a, const std::string& b) const {
    // Keys that differ only in letter case are equivalent, so "V" and "v" share one map entry.
    return text::CompareOrdinalIgnoreCase(a, b) < 0;
}

std::unique_ptr<PlatformRuleBase> YouTubePlatformRule::Clone() const {
    // The copy takes _lastForced along with the options, so a pending guard carries over to the
    // clone.
    return std::make_unique<YouTubePlatformRule>(*this);
}

bool YouTubePlatformRule::CanHandle(const std::string& url) {
    if (!enable || url.empty()) return false;
    auto uri = plat::Uri::Parse(url);
    if (!uri || ServiceOf(*uri) != VideoService::YouTube) return false;
    // Pages only: the embed (no-cookie) domain is the rewrite's target, never its source.
    for (std::string_view host : _hosts) {
        // Whole hosts are compared, so a subdomain matches only when it is listed itself.
        if (text::EqualsIgnoreCase(uri->Host(), host)) return true;
    }
    return false;
}

std::optional<std::string> YouTubePlatformRule::TryRewriteUrl(const std::string& url,
                                                              bool /*isNavigationEvent*/) {
    if (!enable || !forceEmbed) return std::nullopt;
    if (!_lastForced.empty() && text::EqualsIgnoreCase(_lastForced, url)) {
        // Cleared on the first match, so the guard covers a single report of the address.
        _lastForced.clear();
        return std::nullopt;
    }
    // Apart from the short link, EmbedUrlOf does not look at the host: any address with a v or
    // list parameter gets an embed, so CanHandle has to be asked first.
    std::optional<std::string> embed = EmbedUrlOf(url);
    // A playlist embed still carries its list parameter and maps to itself under the same options;
    // this comparison stops it even after the guard has been cleared.
    if (IsMissingOrSame(embed, url)) return std::nullopt;
    _lastForced = *embed;
    if (Verbose) Log::Info("[YouTubeRule] forceEmbed → " + _lastForced);
    return embed;
}

void YouTubePlatformRule::OnConsoleMessage(const std::string& message) {
    if (Verbose && text::Contains(message, "requestStorageAccessFor", true))
        Log::Info("[YouTubeRule] Conseil: laisse AndroidCookiePlatformRule active (cookies 1st/3rd).");
}

YouTubePlatformRule::QueryMap YouTubePlatformRule::ParseQuery(std::string_view query) {
    QueryMap parameters;
    if (query.starts_with('?')) query.remove_prefix(1);
    for (const std::string& piece : text::Split(query, U'&')) {
        if (piece.empty()) continue;
        size_t equals = piece.find('=');
        // Without an equals sign, substr takes the whole piece, so "autoplay" becomes a key with
        // an empty value. "a=b=c" splits at the first sign into "a" and "b=c".
        std::string key = plat::Uri::UnescapeDataString(piece.substr(0, equals));
        std::string value =
            equals == std::string::npos ? "" : plat::Uri::UnescapeDataString(piece.substr(equals + 1));
        // The last of several equal keys wins: "v=1&v=2" leaves 2.
        parameters.insert_or_assign(std::move(key), std::move(value));
    }
    return parameters;
}

std::optional<std::string> YouTubePlatformRule::EmbedUrlOf(const std::string& url) const {
    auto uri = plat::Uri::Parse(url);
    if (!uri) return std::nullopt;
    if (text::EqualsIgnoreCase(uri->Host(), VideoServiceHosts::YOUTUBE_SHORT_LINK)) {
        // A short link carries the video id in its path; its query is not read.
        std::string videoId = RuleUrlText::TrimSlashes(uri->Path());
        if (videoId.empty()) return std::nullopt;
        return VideoEmbed(videoId);
    }
    QueryMap query = ParseQuery(uri->Query());
    // The video wins over the playlist: with "v=abc&list=xyz" the result is the embed of abc
    // without the list. An empty v falls through to the list.
    if (auto v = query.find("v"); v != query.end() && !v->second.empty()) return VideoEmbed(v->second);
    if (auto list = query.find("list"); list != query.end() && !list->second.empty())
        return PlaylistEmbed(list->second);
    return std::nullopt;
}

std::string YouTubePlatformRule::VideoEmbed(const std::string& videoId) const {
    return BuildEmbed("/embed/" + videoId, "");
}

std::string YouTubePlatformRule::PlaylistEmbed(const std::string& listId) const {
    return BuildEmbed("/embed/videoseries", listId);
}

std::string YouTubePlatformRule::BuildEmbed(const std::string& path, const std::string& listId) const {
    // A vector keeps the parameters in a fixed order, so the same page and options give the same
    // text, which the comparisons in TryRewriteUrl rely on. With the default options and a list
    // "xyz", the pieces are playsinline=1, autoplay=1 and list=xyz.
    std::vector<std::pair<std::string, std::string>> parameters;
    if (forcePlaysInline) parameters.emplace_back("playsinline", "1");
    if (addAutoplay) parameters.emplace_back("autoplay", "1");
    if (autoMuteForAutoplay) parameters.emplace_back("mute", "1");
    if (!listId.empty()) parameters.emplace_back("list", listId);

    std::vector<std::string> pieces;
    for (const auto& [key, value] : parameters)
        pieces.push_back(plat::Uri::EscapeDataString(key) + "=" + plat::Uri::EscapeDataString(value));
    std::string_view host =
        useNoCookie ? VideoServiceHosts::YOUTUBE_NOCOOKIE_WWW : VideoServiceHosts::YOUTUBE_WWW;
    return RuleUrlText::WithQuery("https://" + std::string(host) + path, pieces);
}
