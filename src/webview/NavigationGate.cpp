// NavigationGate: one decision at a time under the gate's lock, logged as the router logs its own.
#include "webview/NavigationGate.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "platform/webview/NavigationUrls.h"

using plat::NavigationDecision;

namespace {

// More than the navigations a page makes before the main thread hears of the first.
constexpr size_t MAX_REMEMBERED = 16;

template <class T>
void PushBounded(std::deque<T>& entries, T entry) {
    entries.push_back(std::move(entry));
    if (entries.size() > MAX_REMEMBERED) entries.pop_front();
}

}  // namespace

NavigationGate::NavigationGate(PlatformRuleChain rules, bool verbose)
    : _rules(std::move(rules)), _verbose(verbose) {}

void NavigationGate::SetPolicy(NavigationPolicy policy) {
    std::lock_guard lock(_mutex);
    if (_policy != policy) _policy = std::move(policy);
}

NavigationDecision NavigationGate::Decide(const plat::NavigationRequest& request) {
    // What the app opens itself, the reset's pages included, always loads; what the page starts
    // while it is being reset is judged like any other time (a timer may still fire then).
    // The app has rewritten its own addresses already; a redirect the gate asked for is its answer.
    const bool mainFrame = !request.inFrame;
    NavigationDecision decision;
    {
        std::lock_guard lock(_mutex);
        if (request.startedByApp || (mainFrame && TakeRedirect(request.url))) {
            if (mainFrame) Settle(request.url, "");
            return NavigationDecision::Allow();
        }
        decision = _policy.Decide(request.url, _rules.Rewrite(request.url, true), request.inFrame);
        if (decision.verdict == plat::NavigationVerdict::Refuse) decision.url = _policy.channelHome;
        if (mainFrame && decision.verdict == plat::NavigationVerdict::Allow) Settle(request.url, "");
        if (mainFrame && decision.verdict == plat::NavigationVerdict::Rewrite) {
            // A held request is sent on to its rewrite; an address already shown is left for it.
            if (request.stage == plat::NavigationStage::Request)
                PushBounded(_redirects, plat::NavigationKey(decision.url));
            else
                Settle(request.url, decision.url);
        }
    }
    if (decision.verdict == plat::NavigationVerdict::Refuse)
        eng::Log::Warning("[Router] Navigation refusée: " + request.url);
    else if (decision.verdict == plat::NavigationVerdict::Rewrite && _verbose)
        eng::Log::Info("[Router] Redirect (rules) → " + decision.url);
    return decision;
}

std::optional<std::string> NavigationGate::TakeSettled(const std::string& url) {
    const std::string key = plat::NavigationKey(url);
    std::lock_guard lock(_mutex);
    const auto found =
        std::find_if(_settled.begin(), _settled.end(), [&](const Settled& entry) { return entry.key == key; });
    if (found == _settled.end()) return std::nullopt;
    std::string standsOn = found->rewrite.empty() ? url : found->rewrite;
    _settled.erase(found);
    return standsOn;
}

void NavigationGate::Settle(const std::string& url, std::string rewrite) {
    PushBounded(_settled, Settled{plat::NavigationKey(url), std::move(rewrite)});
}

bool NavigationGate::TakeRedirect(const std::string& url) {
    const auto found = std::find(_redirects.begin(), _redirects.end(), plat::NavigationKey(url));
    if (found == _redirects.end()) return false;
    _redirects.erase(found);
    return true;
}

plat::NavigationFilter NavigationGate::FilterOf(std::shared_ptr<NavigationGate> gate) {
    return [gate = std::move(gate)](const plat::NavigationRequest& request) { return gate->Decide(request); };
}
