// IWebPage: the page handle of a web view. Everything that navigates, reads the address or runs a
// script goes through it. Implemented by the Chromium backend, the in-process fake for tests, and
// (later) Android's system web view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace plat {

enum class WebPageKind { Chromium, Fake, Android };

// When the filter is asked about an address.
enum class NavigationStage {
    // Before any byte of it loads: the request is held until the answer.
    Request,
    // The view already stands on it with no request the filter saw: a document the browser committed
    // from elsewhere (a cache, a worker), or an address the page's script set in its own document. A
    // refusal is undone: the page goes back to the last address it was allowed.
    Shown,
};

// A navigation of the page's main frame or of one of its frames.
struct NavigationRequest {
    std::string url;
    // The app asked for it (a load or a reload of its own, or a server redirect of one); otherwise
    // the page started it (a link, a script, a form, a popup offered to the page, a history step).
    bool startedByApp = false;
    // A frame inside the page navigates, not the page itself.
    bool inFrame = false;
    NavigationStage stage = NavigationStage::Request;
};

enum class NavigationVerdict { Allow, Rewrite, Refuse };

// What becomes of a held navigation: it loads, it goes to `url` instead, or it is dropped and the
// page stays where it was (a refusal may name in `url` where the page goes back to when it has no
// allowed address of its own).
struct NavigationDecision {
    NavigationVerdict verdict = NavigationVerdict::Allow;
    std::string url;

    static NavigationDecision Allow() { return {}; }
    static NavigationDecision Rewrite(std::string to) { return {NavigationVerdict::Rewrite, std::move(to)}; }
    static NavigationDecision Refuse(std::string backTo = {}) {
        return {NavigationVerdict::Refuse, std::move(backTo)};
    }
    bool operator==(const NavigationDecision&) const = default;
};

using NavigationFilter = std::function<NavigationDecision(const NavigationRequest&)>;

class IWebPage {
public:
    virtual ~IWebPage() = default;

    virtual void LoadUrl(const std::string& url) = 0;
    virtual void LoadHtml(const std::string& html, const std::string& baseUrl = "") = 0;
    // Runs a script in the page; the result is the script value as text ("2" for 1+1, a string as is).
    virtual eng::Task<std::string> ExecuteJavaScript(const std::string& script) = 0;
    virtual void StopLoad() = 0;
    // Loads again the last main-frame address the navigation filter allowed (the current one when
    // it is that one), never an address the page set on its own without it.
    virtual void Reload() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual eng::Task<bool> CanGoBack() = 0;
    virtual eng::Task<bool> CanGoForward() = 0;
    virtual std::string Url() const = 0;
    virtual std::string Title() const = 0;
    // PNG bytes of the visible page.
    virtual eng::Task<std::vector<uint8_t>> CaptureScreenshot() = 0;
    virtual WebPageKind Kind() const = 0;
    // The platform's own web view object (Android's WebView); null elsewhere.
    virtual void* NativeHandle() const = 0;

    // Asked for every navigation of the main frame and of the page's frames before it loads, and
    // for every main-frame address the view comes to stand on without a request it was asked about
    // (stage Shown); resources are never asked. A refused request leaves the page as it was; a
    // refused Shown address is undone: the backend goes back to the last main-frame address it was
    // allowed (or to the refusal's url when it has none) and shows no frame of the refused one.
    // A backend may ask from a thread of its own as the request arrives (Chromium does, so a
    // held load never waits for a frame): the filter must be thread-safe and touch no engine object.
    // An empty filter lets every navigation load without holding it.
    virtual void SetNavigationFilter(NavigationFilter filter) = 0;
    // Runs a script in every frame of the page, frames of other sites included; results and
    // failures of single frames are dropped.
    virtual eng::Task<void> RunScriptInEveryFrame(const std::string& script) = 0;
    // Drops every history entry but the current one: nothing before it is reachable by going back.
    virtual void ForgetHistory() = 0;
    // False once the page can show nothing any more (its renderer crashed, its browser has gone):
    // a new page is needed. Gone was raised then.
    virtual bool IsAlive() const = 0;

    // 0 when a navigation starts, 1 when it has loaded.
    eng::Event<float> LoadProgressChanged;
    // Every main-frame navigation: redirects, history and in-page changes included.
    eng::Event<const std::string&> UrlChanged;
    // The text of each console message.
    eng::Event<const std::string&> ConsoleMessageLogged;
    // A main-frame load that did not reach its page (no connection, refused, unknown host...): the
    // address it was going to. The page then shows the browser's own error page.
    eng::Event<const std::string&> LoadFailed;
    // The first frame drawn of each new main-frame document, once it has painted something (or has
    // loaded): from then on the view shows that page rather than the one before it.
    eng::Event<> FirstFrameShown;
    // The page has died (why, in English): its renderer crashed, its target closed or its browser
    // went. Raised once; every later call fails or does nothing.
    eng::Event<const std::string&> Gone;
};

}  // namespace plat
