// WebViewUrlBinder: a text field bound both ways to the page URL of a 2D web view — it follows the
// page's address and, when asked, navigates to what is typed once typing pauses.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/Task.h"
#include "engine/ui/InputField.h"
#include "platform/webview/CanvasWebView.h"
#include "platform/webview/IWebPage.h"

class WebViewUrlBinder : public eng::Behaviour {
public:
    // The longest typed address loaded, in bytes; a longer one is not loaded (and is logged).
    static constexpr std::size_t MAX_TYPED_URL_BYTES = 8192;

    eng::Ref<plat::CanvasWebView> webView2D;
    eng::Ref<eng::InputField> urlField;
    // Typing in the field navigates.
    bool navigateFromField = false;
    // Quiet time after the last keystroke before navigating, in unscaled seconds.
    float navigateDebounceSeconds = 0.6f;
    // Put "https://" in front of host-like input before navigating.
    bool normalizeUrlOnPush = true;
    // The field follows the page URL.
    bool updateFieldFromWebView = true;

    // Writes the page URL into the field without navigating.
    void PullNowFromWebView();
    // Loads the field's text (normalised when both switches ask for it) unless it is blank or too long.
    void PushNowToWebView();

    // Blank gives ""; a scheme keeps the text as it is; a dotted host gets "https://"; any other text
    // is kept as typed.
    static std::string NormalizeUrl(const std::string& text);

    void Start() override;

private:
    // What the binder learns while it runs; a copy starts without any of it.
    struct RunState {
        std::shared_ptr<plat::IWebPage> webView;
        bool suppressFieldEvent = false;
        eng::RoutineHandle debounceCo;
    };

    eng::Task<void> BindAsync();
    void OnPageUrlChanged(const std::string& url);
    void OnFieldChanged(const std::string& value);
    // Waits for the quiet time, then loads the typed value unless it is blank or already shown.
    eng::Routine NavigateAfterQuietTime(std::string value);
    void WriteFieldSilently(const std::string& text);
    std::string PageUrl() const;
    // Whether a typed address is to be loaded: not blank and within MAX_TYPED_URL_BYTES (logged when over).
    static bool IsLoadable(const std::string& url);

    eng::ResetOnCopy<RunState> _run;
};
