// BrowserLanguageBinding: the translation service's language into the web view settings, at start
// and at every change.
#include "app/kit/BrowserLanguageBinding.h"

#include "i18n/TranslationManager.h"
#include "platform/webview/WebViewSettings.h"

using Velmora::I18n::TranslationManager;

// Sets the browser language once at Start, then again whenever the translation service reports a
// new language or finished translations. The first Apply comes before the instance check, so the
// default language is set even without a service.
void BrowserLanguageBinding::Start() {
    Apply();
    TranslationManager* translations = TranslationManager::Instance();
    if (!translations) return;
    translations->OnLanguageChanged.AddListener(this, [this](const std::string&) { Apply(); });
    translations->OnTranslationsReady.AddListener(this, &BrowserLanguageBinding::Apply);
}

void BrowserLanguageBinding::Apply() {
    TranslationManager* translations = TranslationManager::Instance();
    const std::string current = translations ? translations->CurrentLanguage() : std::string();
    // An absent service and an empty current language both end up here as an empty string.
    plat::WebViewSettings::SetLanguage(current.empty() ? defaultLanguage : current);
}
