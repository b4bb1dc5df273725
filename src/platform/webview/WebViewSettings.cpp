// WebViewSettings: the stored switches; read by the backend when it starts its browser.
#include "platform/webview/WebViewSettings.h"

#include <utility>

namespace plat {
namespace {

// Holds the web view switches in one process-wide struct behind static setters and getters. A
// setter only stores its value; nothing here passes it on to a running browser, so a change counts
// from the next time someone reads it.
struct Values {
    bool autoplay = false;
    std::string browserExecutable;
    std::string language;
    bool privateDisplay = false;
    bool pagePrewarm = false;
};

Values& Current() {
    // Built on the first call, so a setter works even during another file's static initialisation.
    static Values values;
    return values;
}

}  // namespace

void WebViewSettings::SetAutoplay(bool enabled) { Current().autoplay = enabled; }
bool WebViewSettings::Autoplay() { return Current().autoplay; }

void WebViewSettings::SetBrowserExecutable(std::string executable) {
    Current().browserExecutable = std::move(executable);
}
// The reference points into the shared values: copy the string to keep it across a later
// SetBrowserExecutable.
const std::string& WebViewSettings::BrowserExecutable() { return Current().browserExecutable; }

void WebViewSettings::SetLanguage(std::string language) { Current().language = std::move(language); }

void WebViewSettings::SetPrivateDisplay(bool enabled) { Current().privateDisplay = enabled; }
bool WebViewSettings::PrivateDisplay() { return Current().privateDisplay; }
void WebViewSettings::SetPagePrewarm(bool enabled) { Current().pagePrewarm = enabled; }
bool WebViewSettings::PagePrewarm() { return Current().pagePrewarm; }
const std::string& WebViewSettings::Language() { return Current().language; }

}  // namespace plat
