// AndroidCookiePlatformRule: rewrites nothing; on Android it switches on first- and third-party
// cookies in the system web view once, which the embedded video players need.
#pragma once

#include <atomic>

#include "webview/PlatformRuleBase.h"

class AndroidCookiePlatformRule : public PlatformRuleBase {
public:
    AndroidCookiePlatformRule() : PlatformRuleBase("AndroidCookiePlatformRule") {}

    bool enable = true;
    bool acceptFirstPartyCookies = true;
    bool acceptThirdPartyCookies = true;

    std::unique_ptr<PlatformRuleBase> Clone() const override;
    void Initialize(ChannelWebViewRouter* router, std::shared_ptr<plat::IWebPage> webView,
                    bool verbose) override;
    bool CanHandle(const std::string& url) override;
    std::optional<std::string> TryRewriteUrl(const std::string& url, bool isNavigationEvent) override;

    // The cookie patch has succeeded (set on Android's UI thread).
    bool IsPatched() const { return _patched.Get(); }

private:
    // Set on the UI thread, possibly after this rule is gone, so the action shares the flag instead
    // of holding the rule; each copy of the rule gets a flag of its own.
    class PatchFlag {
    public:
        PatchFlag() = default;
        PatchFlag(const PatchFlag& other) : _value(std::make_shared<std::atomic<bool>>(other.Get())) {}
        PatchFlag& operator=(const PatchFlag& other) {
            _value = std::make_shared<std::atomic<bool>>(other.Get());
            return *this;
        }
        bool Get() const { return _value->load(); }
        const std::shared_ptr<std::atomic<bool>>& Shared() const { return _value; }

    private:
        std::shared_ptr<std::atomic<bool>> _value = std::make_shared<std::atomic<bool>>(false);
    };

    void QueueCookiePatch(plat::IWebPage& page);

    PatchFlag _patched;
};
