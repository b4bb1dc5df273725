// PlatformRuleBase: the default operations shared by every platform rule, and a rewrite through a list.
#include "webview/PlatformRuleBase.h"

#include <exception>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace {

std::string NormalizeUrl(const std::string& url) {
    if (eng::text::IsBlank(url)) return "";
    std::string trimmed = eng::text::Trim(url);
    for (const char* scheme : {"http://", "https://", "file://"})
        if (eng::text::StartsWith(trimmed, scheme, true)) return trimmed;
    return "https://" + trimmed;
}

}  // namespace

void PlatformRuleBase::Initialize(ChannelWebViewRouter* router, std::shared_ptr<plat::IWebPage> webView,
                                  bool verbose) {
    Router = router;
    WebView = std::move(webView);
    Verbose = verbose;
}

void PlatformRuleBase::OnConsoleMessage(const std::string& /*message*/) {}

void PlatformRuleBase::OnRouterDisabled() {}

std::string RewriteThroughRules(const std::vector<std::unique_ptr<PlatformRuleBase>>& rules,
                                const std::string& url, bool isNavigationEvent) {
    const std::string normalized = NormalizeUrl(url);
    for (const auto& rule : rules) {
        try {
            if (!rule->CanHandle(normalized)) continue;
            const std::optional<std::string> rewritten = rule->TryRewriteUrl(normalized, isNavigationEvent);
            if (rewritten && !rewritten->empty() && !eng::text::EqualsIgnoreCase(*rewritten, normalized))
                return *rewritten;
        } catch (...) {
            eng::Log::Warning("[Router] Rule rewrite error: " + rule->name + " => " +
                              eng::DescribeException(std::current_exception()));
        }
    }
    return normalized;
}
