// DailymotionPlatformRule: recognition of Dailymotion hosts and the embed URL of a video, playlist
// or short link. Embed addresses themselves are left alone, so a rewrite never applies twice.
#include "webview/DailymotionPlatformRule.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "platform/uri/Uri.h"
#include "webview/RuleUrlText.h"
#include "webview/VideoServiceHosts.h"

using namespace eng;

// The copy takes over the current settings, so changes made to this rule later do not reach it.
std::unique_ptr<PlatformRuleBase> DailymotionPlatformRule::Clone() const {
    return std::make_unique<DailymotionPlatformRule>(*this);
}

// Judges the host alone, so it can accept an address that TryRewriteUrl then leaves as it is, such
// as an embed page.
bool DailymotionPlatformRule::CanHandle(const std::string& url) {
    if (!enable || url.empty()) return false;
    auto uri = plat::Uri::Parse(url);
    return uri && ServiceOf(*uri) == VideoService::Dailymotion;
}

// No value means "not rewritten". For example, /video/x7abc on the main host gives
// /embed/video/x7abc, while /embed/video/x7abc has "embed" as its first segment, matches neither
// kind and is left alone.
std::optional<std::string> DailymotionPlatformRule::TryRewriteUrl(const std::string& url,
                                                                  bool /*isNavigationEvent*/) {
    if (!enable) return std::nullopt;
    auto uri = plat::Uri::Parse(url);
    if (!uri) return std::nullopt;
    std::string host = text::ToLowerInvariant(uri->Host());
    // Without this, "/video/x7abc/" would split into an empty first segment and the kind would sit
    // at index 1 instead of 0.
    std::string path = RuleUrlText::TrimSlashes(uri->Path());

    std::optional<std::string> embed;
    if (host == VideoServiceHosts::DAILYMOTION_SHORT_LINK) {
        // A short link has no kind in its path: the whole path is the id, and a bare host is left
        // alone.
        if (!path.empty()) embed = BuildEmbed("video", path);
    } else if (text::Contains(host, VideoServiceHosts::DAILYMOTION_MAIN)) {
        std::vector<std::string> segments = text::Split(path, U'/');
        // An empty id ("video//x") would give a broken player address: left alone.
        if (segments.size() >= 2 && !segments[1].empty()) {
            // The kind matches in any case, but the id goes into the new address exactly as
            // written.
            if (text::EqualsIgnoreCase(segments[0], "video"))
                embed = BuildEmbed("video", segments[1]);
            else if (text::EqualsIgnoreCase(segments[0], "playlist"))
                embed = BuildEmbed("playlist", segments[1]);
        }
    }
    if (embed && Verbose) Log::Info("[DailymotionRule] → " + *embed);
    return embed;
}

// With the default settings the parameters are playsinline=1 and autoplay=1, in that order. The id
// is inserted as given, so callers must not pass an empty one.
std::string DailymotionPlatformRule::BuildEmbed(std::string_view kind, const std::string& id) const {
    std::vector<std::string> pieces;
    if (forcePlaysInline) pieces.emplace_back("playsinline=1");
    if (addAutoplay) pieces.emplace_back("autoplay=1");
    if (autoMuteForAutoplay) pieces.emplace_back("mute=1");
    std::string base = "https://" + std::string(VideoServiceHosts::DAILYMOTION_WWW) + "/embed/" +
                       std::string(kind) + "/" + id;
    return RuleUrlText::WithQuery(std::move(base), pieces);
}
