// WebViewPickerOverlay: back, copy URL and capture, with their confirmations and warnings.
#include "editing/WebViewPickerOverlay.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "notify/NotificationCenter.h"
#include "platform/device/Device.h"

using namespace eng;

namespace {

// Turns the picker's button clicks into calls on the form: return to it, hand it a page address,
// or hand it a thumbnail source. Awake binds the buttons, removing each listener before adding it
// so that it is registered once. Copying finishes within the click, whereas a capture runs as a
// routine and reports to OnCaptureDone later. The form holds the results until it is saved;
// nothing here stores a channel.
template <class Method>
void Bind(const Ref<Button>& button, WebViewPickerOverlay* overlay, Method method) {
    if (!button) return;
    button->onClick.RemoveListener(overlay, method);
    button->onClick.AddListener(overlay, method);
}

constexpr const char* FORM_MISSING = "[WebViewPickerOverlay] Form non assigné.";

}  // namespace

void WebViewPickerOverlay::Awake() {
    Bind(backButton, this, &WebViewPickerOverlay::OnBackClicked);
    Bind(copyUrlButton, this, &WebViewPickerOverlay::OnCopyUrlClicked);
    Bind(screenshotButton, this, &WebViewPickerOverlay::OnScreenshotClicked);
}

void WebViewPickerOverlay::Trace(const std::string& text) const {
    if (verbose) Log::Info(LOG_TAG + text);
}

void WebViewPickerOverlay::OnBackClicked() {
    Trace("Retour au formulaire.");
    if (form) form->BackFromWebPicker();
}

// --- Copy URL ---------------------------------------------------------------------------------------

std::optional<std::string> WebViewPickerOverlay::PageUrl() const {
    // The router's address comes first because it is read at the moment of the click; the reported
    // one is a fallback for a missing router or a blank address.
    if (router && !text::IsBlank(router->CurrentUrl())) return text::Trim(router->CurrentUrl());
    if (!text::IsBlank(_latestUrlFromWebView)) return text::Trim(_latestUrlFromWebView);
    return std::nullopt;
}

void WebViewPickerOverlay::OnCopyUrlClicked() {
    if (!form) {
        Log::Warning(FORM_MISSING);
        return;
    }
    std::optional<std::string> url = PageUrl();
    if (!url) {
        CopyFormUrlInstead();
        return;
    }
    Trace("URL copiée: " + *url);
    // Handed over before any return to the form, so the field and its buttons are up to date when
    // the form appears.
    form->SetUrlFromPicker(*url);
    if (alsoCopyToSystemClipboard) plat::Device::SetClipboard(*url);
    if (showNotificationOnCopy)
        NotificationCenter::Show(notifyKeyAutoUrlPasted, "URL collée",
                                 "L'adresse de la page a été copiée dans le formulaire.", 2);
    if (returnToFormAfterCopy) form->BackFromWebPicker();
}

// The caller must have checked the form. The field is left as it is and the picker stays open,
// whatever returnToFormAfterCopy says.
void WebViewPickerOverlay::CopyFormUrlInstead() {
    std::string formUrl = form->urlField ? text::Trim(form->urlField->GetText()) : std::string();
    if (formUrl.empty()) {
        NotificationCenter::Warn(
            "URL introuvable", "Navigue d'abord vers une page valide ou saisis l’URL dans le formulaire.", 2);
        return;
    }
    Trace("URL du formulaire gardée: " + formUrl);
    if (alsoCopyToSystemClipboard) plat::Device::SetClipboard(formUrl);
    if (showNotificationOnCopy)
        NotificationCenter::Show(notifyKeyAutoUrlPasted, "URL déjà renseignée",
                                 "L'adresse du formulaire a été copiée dans le presse-papiers.", 2);
}

// --- Capture ------------------------------------------------------------------------------------------

void WebViewPickerOverlay::OnScreenshotClicked() {
    if (!form) {
        Log::Warning(FORM_MISSING);
        return;
    }
    if (!screenshotter) {
        Log::Warning(std::string(LOG_TAG) + "Screenshotter manquant — fallback placeholder.");
        // Without a screenshotter the channel still gets a picture: the placeholder goes through
        // the same form method as a real capture.
        form->SetImageFromPicker(placeholderLocalImage);
        NotificationCenter::Show(notifyKeyScreenshotSaved, "Image capturée",
                                 "La vignette de la chaîne a été mise à jour (placeholder).", 2);
        ReturnToFormIfWanted();
        return;
    }
    // The capture uses the address in the form, not the page on display, so browsing elsewhere
    // without copying does not change what is captured.
    std::string url = form->urlField ? text::Trim(form->urlField->GetText()) : std::string();
    if (url.empty()) {
        NotificationCenter::Warn(
            "Capture impossible",
            "Renseigne l’URL de la chaîne dans le formulaire (ou copie-la depuis la WebView).", 2);
        form->SetImageFromPicker(placeholderLocalImage);
        ReturnToFormIfWanted();
        return;
    }
    Trace("Capture de " + url);
    // The result arrives later through the callback, so nothing after this call may assume the
    // picture exists.
    StartRoutine(screenshotter->CaptureToJpgFromUrl(
        url, [this](const std::optional<std::string>& localSrc) { OnCaptureDone(localSrc); }));
}

void WebViewPickerOverlay::OnCaptureDone(const std::optional<std::string>& localSrc) {
    // A missing or empty source counts as failure. The form keeps its previous thumbnail and the
    // picker stays open for another try.
    if (!localSrc || localSrc->empty()) {
        NotificationCenter::Warn("Capture échouée", "Impossible de créer l’image.", 2);
        return;
    }
    Trace("Vignette: " + *localSrc);
    // The form is tested again because it may have gone while the capture was running.
    if (form) form->SetImageFromPicker(*localSrc);
    NotificationCenter::Show(notifyKeyScreenshotSaved, "Image capturée",
                             "La vignette de la chaîne a été mise à jour.", 2);
    ReturnToFormIfWanted();
}

// Shared by the placeholder and capture paths. With the option off, its default, the user stays in
// the picker and leaves with the back button.
void WebViewPickerOverlay::ReturnToFormIfWanted() {
    if (returnToFormAfterCapture && form) form->BackFromWebPicker();
}
