// NavigationGate: the page's own navigations judged the moment the browser asks, on whatever thread
// it asks from: the platform rules' rewrite, then the navigation policy the router last handed it.
// Each navigation runs the rules once: what the gate settled is remembered for the redirect it asked
// for and for the router, which then has nothing to rewrite when the page reports the address.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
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
    // Main thread: where the page is to stand now that it reports `url` — the gate's own rewrite of
    // it, or `url` itself — when the gate judged that main-frame navigation; none when no request
    // for it was held (the router then runs the rules itself). Each answer is taken once.
    std::optional<std::string> TakeSettled(const std::string& url);
    // The page's filter: asks the gate, which it keeps alive.
    static plat::NavigationFilter FilterOf(std::shared_ptr<NavigationGate> gate);

private:
    // Under _mutex: remembers a main-frame navigation to `url` judged, with the address the page is
    // to go to instead (empty: `url` itself).
    void Settle(const std::string& url, std::string rewrite);
    // Under _mutex: whether `url` is the target of a rewrite the gate answered (taken once).
    bool TakeRedirect(const std::string& url);

    std::mutex _mutex;
    // Comparison keys of the addresses the gate sent requests on to, oldest first.
    std::deque<std::string> _redirects;
    struct Settled {
        std::string key;
        std::string rewrite;
    };
    // The main-frame navigations judged, oldest first.
    std::deque<Settled> _settled;
    PlatformRuleChain _rules;
    NavigationPolicy _policy;
    bool _verbose;
};
