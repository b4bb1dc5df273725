// YouTubePlatformRule: turns YouTube watch, short-link and playlist pages into the embedded player
// (inline, autoplaying) and sends any later navigation away from the player back to it.
#pragma once

#include <array>
#include <map>
#include <string_view>

#include "webview/VideoServiceHosts.h"
#include "webview/PlatformRuleBase.h"

class YouTubePlatformRule : public PlatformRuleBase {
public:
    YouTubePlatformRule() : PlatformRuleBase("YouTubePlatformRule") {}

    bool enable = true;
    bool forceEmbed = true;
    bool useNoCookie = false;
    bool forcePlaysInline = true;
    bool addAutoplay = true;
    bool autoMuteForAutoplay = false;

    std::unique_ptr<PlatformRuleBase> Clone() const override;
    bool CanHandle(const std::string& url) override;
    std::optional<std::string> TryRewriteUrl(const std::string& url, bool isNavigationEvent) override;
    void OnConsoleMessage(const std::string& message) override;

    // The embed URL produced last, until the page reports it back.
    const std::string& LastForced() const { return _lastForced; }

private:
    // Query parameters by key; keys compare ignoring letter case.
    struct KeyLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using QueryMap = std::map<std::string, std::string, KeyLess>;

    static constexpr const std::array<std::string_view, 5>& _hosts = VideoServiceHosts::YOUTUBE_PAGE_HOSTS;

    static QueryMap ParseQuery(std::string_view query);
    std::optional<std::string> EmbedUrlOf(const std::string& url) const;
    std::string VideoEmbed(const std::string& videoId) const;
    std::string PlaylistEmbed(const std::string& listId) const;
    std::string BuildEmbed(const std::string& path, const std::string& listId) const;

    std::string _lastForced;
};
