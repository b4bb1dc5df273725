// NavigationGate: one decision at a time under the gate's lock, logged as the router logs its own.
#include "webview/NavigationGate.h"

#include <utility>

#include "engine/core/Log.h"

using plat::NavigationDecision;

NavigationGate::NavigationGate(PlatformRuleChain rules, bool verbose)
    : _rules(std::move(rules)), _verbose(verbose) {}

void NavigationGate::SetPolicy(NavigationPolicy policy) {
    std::lock_guard lock(_mutex);
    if (_policy != policy) _policy = std::move(policy);
}

NavigationDecision NavigationGate::Decide(const plat::NavigationRequest& request) {
    // What the app opens itself, the reset's pages included, always loads; what the page starts
    // while it is being reset is judged like any other time (a timer may still fire then).
    if (request.startedByApp) return NavigationDecision::Allow();
    NavigationDecision decision;
    {
        std::lock_guard lock(_mutex);
        decision = _policy.Decide(request.url, _rules.Rewrite(request.url, true), request.inFrame);
        if (decision.verdict == plat::NavigationVerdict::Refuse) decision.url = _policy.channelHome;
    }
    if (decision.verdict == plat::NavigationVerdict::Refuse)
        eng::Log::Warning("[Router] Navigation refusée: " + request.url);
    else if (decision.verdict == plat::NavigationVerdict::Rewrite && _verbose)
        eng::Log::Info("[Router] Redirect (rules) → " + decision.url);
    return decision;
}

plat::NavigationFilter NavigationGate::FilterOf(std::shared_ptr<NavigationGate> gate) {
    return [gate = std::move(gate)](const plat::NavigationRequest& request) { return gate->Decide(request); };
}
