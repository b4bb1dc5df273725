// PlatformRuleChain: normalising, the first-answer rewrite and the guarded calls into each rule.
#include "webview/PlatformRuleChain.h"

#include <optional>

#include "engine/core/Errors.h"
#include "engine/core/Text.h"

using namespace eng;

// Entries that are not set are dropped here because the loops below dereference each rule without
// a check. A rule's position in the chain can therefore be lower than its asset's position in the
// list.
PlatformRuleChain::PlatformRuleChain(const std::vector<std::shared_ptr<const PlatformRuleBase>>& assets) {
    for (const auto& asset : assets)
        if (asset) _rules.push_back(asset->Clone());
}

PlatformRuleChain PlatformRuleChain::Detached() const {
    std::vector<std::unique_ptr<PlatformRuleBase>> copies;
    for (const auto& rule : _rules) {
        copies.push_back(rule->Clone());
        // A copy made through the base's copy constructor still carries the router pointer and a
        // share of the page. Both are dropped so that the copy cannot reach the router or keep the
        // page alive; Verbose and the rule's own settings stay.
        copies.back()->Router = nullptr;
        copies.back()->WebView.reset();
    }
    return PlatformRuleChain(std::move(copies));
}

std::string PlatformRuleChain::Normalize(const std::string& url) {
    if (text::IsBlank(url)) return "";
    std::string trimmed = text::Trim(url);
    for (const char* scheme : {"http://", "https://", "file://"})
        if (text::StartsWith(trimmed, scheme, true)) return trimmed;
    return "https://" + trimmed;
}

// Compares the address as it stands, without trimming. It must be given the raw address: a
// normalised one starts with a web or file scheme and can no longer match.
bool PlatformRuleChain::IsBrowserPage(const std::string& url) {
    for (const char* scheme :
         {"data:", "about:", "chrome:", "chrome-error:", "chrome-extension:", "chrome-search:",
          "chrome-untrusted:", "devtools:", "view-source:", "blob:", "javascript:"})
        if (text::StartsWith(url, scheme, true)) return true;
    return false;
}

std::string PlatformRuleChain::Rewrite(const std::string& url, bool isNavigationEvent) {
    const std::string normalized = Normalize(url);
    for (const auto& rule : _rules) {
        std::optional<std::string> answer;
        // If the rule throws, the answer stays unset and the loop moves on to the next rule.
        RunLoggingFailure("[Router] Rule rewrite error: " + rule->name, [&] {
            if (rule->CanHandle(normalized)) answer = rule->TryRewriteUrl(normalized, isNavigationEvent);
        });
        // An empty or unchanged answer does not end the search. The first real change does, and it
        // is returned as the rule wrote it, neither normalised again nor offered to later rules.
        if (answer && !answer->empty() && !text::EqualsIgnoreCase(*answer, normalized)) return *answer;
    }
    return normalized;
}

void PlatformRuleChain::Initialize(ChannelWebViewRouter* router, const std::shared_ptr<plat::IWebPage>& page,
                                   bool verbose) {
    // Each rule is guarded on its own, so one that fails does not keep the later ones from being
    // initialised.
    for (const auto& rule : _rules)
        RunLoggingFailure("[Router] Rule Initialize error: " + rule->name,
                          [&] { rule->Initialize(router, page, verbose); });
}

// Said for every console line of the page: a rule that fails on them would flood the log.
void PlatformRuleChain::OnConsoleMessage(const std::string& message) {
    for (const auto& rule : _rules) RunIgnoringFailure([&] { rule->OnConsoleMessage(message); });
}

void PlatformRuleChain::OnRouterDisabled() {
    for (const auto& rule : _rules)
        RunLoggingFailure("[Router] Rule pause error: " + rule->name, [&] { rule->OnRouterDisabled(); });
}
