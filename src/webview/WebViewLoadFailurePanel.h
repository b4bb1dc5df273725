// WebViewLoadFailurePanel: the app's own calm panel over a page that could not be loaded or died,
// instead of the browser's error or crash page: a retry of the same address and the way back to the
// channels.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "webview/ChannelWebViewRouter.h"

// Lives on an object that is active while the web view shows; `panelRoot` is shown over the page
// when the router tells of a failed load, and hidden when a new load starts, another page shows or the
// web view goes.
class WebViewLoadFailurePanel : public eng::Behaviour {
public:
    eng::Ref<ChannelWebViewRouter> router;
    eng::Ref<eng::SceneObject> panelRoot;
    // Opens the address that failed again.
    eng::Ref<eng::Button> retryButton;
    // Closes the web view, back to the channels.
    eng::Ref<eng::Button> closeButton;
    // The line under the title: with no browser, that videos cannot play for now; else `connectionHint`
    // at the first failure, and after a retry that failed too (even at once), which attempt it was, so
    // the tap visibly did something.
    eng::Ref<eng::Text> hintText;
    std::string connectionHint = "Vérifie la connexion.";
    std::string unavailableHint = "Les vidéos ne marchent pas pour le moment.";
    std::string retryFailedHint = "Essai n° {0} : toujours impossible. Vérifie la connexion.";

    bool IsShown() const { return panelRoot && panelRoot->ActiveSelf(); }
    // The address whose load failed last.
    const std::string& FailedUrl() const { return _run.failedUrl; }

    void Retry();
    void Close();

    void Awake() override;
    void OnDisable() override;

private:
    struct RunState {
        std::string failedUrl;
        // Retries of `failedUrl` since it first failed (another address or the way back starts over).
        int retries = 0;
    };
    void Show(const std::string& url);
    void Hide();
    std::string Hint() const;

    eng::ResetOnCopy<RunState> _run;
};
