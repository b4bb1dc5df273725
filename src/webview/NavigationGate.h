// NavigationGate: the page's own navigations judged the moment the browser asks, on whatever thread
// it asks from: the platform rules' rewrite, then the navigation policy the router last handed it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/webview/IWebPage.h"
#include "webview/NavigationPolicy.h"
#include "webview/PlatformRuleChain.h"

class NavigationGate {
public:
    // `rules` are copies for the gate alone: a rule is not thread-safe, and the router's own copies
    // stay on the main thread. `verbose` logs each rewrite.
    NavigationGate(PlatformRuleChain rules, bool verbose);

    // What the policy holds to from now on (main thread; an unchanged policy costs a comparison).
    void SetPolicy(NavigationPolicy policy);
    // Any thread: what the app opens itself always loads; the page's own navigations and those of
    // its frames go through the rules and the policy, a refusal logged as
    // "[Router] Navigation refusée: <url>" and naming the open channel's address to go back to.
    plat::NavigationDecision Decide(const plat::NavigationRequest& request);
    // The page's filter: asks the gate, which it keeps alive.
    static plat::NavigationFilter FilterOf(std::shared_ptr<NavigationGate> gate);

private:
    std::mutex _mutex;
    PlatformRuleChain _rules;
    NavigationPolicy _policy;
    bool _verbose;
};
