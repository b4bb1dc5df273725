// WebViewPickerOverlay: the web picker's three buttons over the web view panel — back to the form,
// copy the page's URL into the form, and capture the page as the channel's thumbnail.
#pragma once

#include <optional>
#include <string>

#include "editing/ChannelFormView.h"
#include "editing/WebViewScreenshotter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "platform/files/ContentLayout.h"
#include "webview/ChannelWebViewRouter.h"

class WebViewPickerOverlay : public eng::Behaviour {
public:
    static constexpr const char* LOG_TAG = "[WebViewPickerOverlay] ";

    // --- Settings (set by the scene) ----------------------------------------------------------
    eng::Ref<ChannelFormView> form;
    eng::Ref<ChannelWebViewRouter> router;
    eng::Ref<eng::Button> backButton;
    eng::Ref<eng::Button> copyUrlButton;
    eng::Ref<eng::Button> screenshotButton;
    eng::Ref<WebViewScreenshotter> screenshotter;
    std::string placeholderLocalImage =
        std::string(plat::content::LOCAL_IMAGES_SOURCE) + "ChannelScreenshotBase.jpg";
    std::string notifyKeyScreenshotSaved = "ScreenshotSaved";
    std::string notifyKeyAutoUrlPasted = "AutoUrlPasted";
    bool alsoCopyToSystemClipboard = true;
    bool showNotificationOnCopy = true;
    bool returnToFormAfterCapture = false;
    // Taking the page's address also closes the picker (one tap from the page to the form).
    bool returnToFormAfterCopy = false;
    bool verbose = false;

    void OnBackClicked();
    void OnCopyUrlClicked();
    void OnScreenshotClicked();
    // Records the latest URL the web view reported.
    void OnWebViewUrlChanged(const std::string& url) { _latestUrlFromWebView = url; }
    const std::string& LatestUrlFromWebView() const { return _latestUrlFromWebView; }

    void Awake() override;

private:
    // The router's current URL, else the latest reported one, trimmed; none when both are blank.
    std::optional<std::string> PageUrl() const;
    void CopyFormUrlInstead();
    void OnCaptureDone(const std::optional<std::string>& localSrc);
    void ReturnToFormIfWanted();
    void Trace(const std::string& text) const;

    std::string _latestUrlFromWebView;
};
