// PlatformRuleChain: the run-time copies of the platform URL rules, in order, and what the router asks
// of them: an address normalised and rewritten by the first rule that changes it, and each rule told
// of the page, its console and the router's pause. A rule that throws is skipped (and logged, but
// for console lines).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/webview/IWebPage.h"
#include "webview/PlatformRuleBase.h"

class ChannelWebViewRouter;

class PlatformRuleChain {
public:
    PlatformRuleChain() = default;
    // Copies of the assets that are set, in their order: state a rule keeps lives in its copy.
    explicit PlatformRuleChain(const std::vector<std::shared_ptr<const PlatformRuleBase>>& assets);
    explicit PlatformRuleChain(std::vector<std::unique_ptr<PlatformRuleBase>> rules)
        : _rules(std::move(rules)) {}

    // Copies of these rules tied to no router and no page, for another thread's use.
    PlatformRuleChain Detached() const;

    // Trimmed, with "https://" in front of anything that is not already a web or file address; a
    // blank address gives "".
    static std::string Normalize(const std::string& url);
    // The browser's own pages (its error page, blank and settings pages, documents made by scripts):
    // no channel's address, so never rewritten, reloaded or given to the masks.
    static bool IsBrowserPage(const std::string& url);

    // The normalised address as the first rule that handles it and answers something else (letter
    // case aside) gives it; the normalised address when none does.
    std::string Rewrite(const std::string& url, bool isNavigationEvent);
    void Initialize(ChannelWebViewRouter* router, const std::shared_ptr<plat::IWebPage>& page, bool verbose);
    void OnConsoleMessage(const std::string& message);
    void OnRouterDisabled();

    const std::vector<std::unique_ptr<PlatformRuleBase>>& Rules() const { return _rules; }

private:
    std::vector<std::unique_ptr<PlatformRuleBase>> _rules;
};
