// AndroidCookiePlatformRule: the cookie patch of Android's system web view, run on the UI thread.
#include "webview/AndroidCookiePlatformRule.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "platform/android/AndroidSystem.h"

using namespace eng;

namespace {

// What the UI-thread action needs, copied so that it does not depend on the rule still existing.
struct CookiePatch {
    // Used by the third-party call alone, since Android keeps that setting per web view; the
    // first-party call takes no view.
    void* nativeWebView;
    bool firstParty;
    bool thirdParty;
    bool verbose;
    std::shared_ptr<std::atomic<bool>> patched;

    // The flag is stored last: a refused setting throws through Check, jumps over the store and
    // ends as a logged warning, leaving the flag as it was.
    void Run() const {
        try {
            plat::AndroidSystem& android = plat::AndroidSystem::Current();
            if (firstParty) Check(android.SetAcceptCookie(true));
            if (thirdParty) Check(android.SetAcceptThirdPartyCookies(nativeWebView, true));
            if (verbose)
                Log::Info(Format("[AndroidCookieRule] Patched: 1st={0}, 3rd={1}", firstParty, thirdParty));
            patched->store(true);
        } catch (const std::exception& e) {
            Log::Warning(std::string("[AndroidCookieRule] Cookie patch failed: ") + e.what());
        }
    }

    // Turns a failed result into an exception, so that Run handles a refused setting and a thrown
    // error in the same place.
    static void Check(const plat::AndroidResult& result) {
        if (!result) throw std::runtime_error(result.error);
    }
};

}  // namespace

std::unique_ptr<PlatformRuleBase> AndroidCookiePlatformRule::Clone() const {
    // The copy takes the flag's present value but not the flag itself: a patch still queued for
    // the original marks only the original as patched.
    return std::make_unique<AndroidCookiePlatformRule>(*this);
}

void AndroidCookiePlatformRule::Initialize(ChannelWebViewRouter* router,
                                           std::shared_ptr<plat::IWebPage> webView, bool verbose) {
    // The parameter is moved away here, so the code below must read the member WebView instead.
    PlatformRuleBase::Initialize(router, std::move(webView), verbose);
    // The flag turns true only when the queued action has run, so a second call before that queues
    // the patch again.
    if (!enable || !WebView || _patched.Get()) return;
    try {
        if (WebView->Kind() == plat::WebPageKind::Android) QueueCookiePatch(*WebView);
    } catch (const std::exception& e) {
        // Ends the error here, so a failed cookie patch does not stop the caller's initialisation.
        Log::Warning(std::string("[AndroidCookieRule] Error: ") + e.what());
    }
}

// Claims no URL, and TryRewriteUrl offers no rewrite: the rule does its work in Initialize.
bool AndroidCookiePlatformRule::CanHandle(const std::string& /*url*/) { return false; }

std::optional<std::string> AndroidCookiePlatformRule::TryRewriteUrl(const std::string& /*url*/,
                                                                    bool /*isNavigationEvent*/) {
    return std::nullopt;
}

void AndroidCookiePlatformRule::QueueCookiePatch(plat::IWebPage& page) {
    void* nativeWebView = page.NativeHandle();
    if (!nativeWebView) throw std::runtime_error("no native Android web view");
    CookiePatch patch{nativeWebView, acceptFirstPartyCookies, acceptThirdPartyCookies, Verbose,
                      _patched.Shared()};
    // The result tells only whether the action was queued; what goes wrong inside it is caught and
    // logged by Run.
    plat::AndroidResult queued = plat::AndroidSystem::Current().RunOnUiThread([patch] { patch.Run(); });
    if (!queued) throw std::runtime_error(queued.error);
}
