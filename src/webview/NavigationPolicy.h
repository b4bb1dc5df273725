// NavigationPolicy: where a navigation that the page starts on its own may lead — to a platform
// rule's embed address instead, to the curated channels' own places, or nowhere.
#pragma once

#include <string>
#include <vector>

#include "platform/webview/IWebPage.h"

struct NavigationPolicy {
    // "Rester dans les chaînes choisies": hold the page's own navigations to the curated channels.
    // Off: every address loads, rewritten when a rule rewrites it.
    bool stayInChannels = true;
    // The addresses of the curated channels.
    std::vector<std::string> channelUrls;
    // The open channel's address: where a refused address the view already stands on goes back to
    // when the page has no allowed address of its own ("" when no channel is open).
    std::string channelHome;

    // `url` as the page (or one of its frames, `inFrame`) asked for it; `rewritten` is the platform
    // rules' answer for it (the normalised URL itself when no rule rewrites it). With stayInChannels,
    // an address may load when
    //  - on a video service's host: it is a curated channel's own page (its path or below) or an
    //    address of the service's embedded player;
    //  - on any other host: a curated channel lives on that host;
    //  - in a frame only: it is about:, data: or blob: content, which never leaves the page's own
    //    site. The page itself never stands on such content unless the app put it there.
    // The same rule holds for frames as for the page: a frame shows a player or a curated place, or
    // nothing, so a frame covering the view is no way around it.
    // The browser's own schemes (file:, chrome:, javascript: ...) are refused in every case.
    plat::NavigationDecision Decide(const std::string& url, const std::string& rewritten,
                                    bool inFrame = false) const;

    bool operator==(const NavigationPolicy&) const = default;
};
