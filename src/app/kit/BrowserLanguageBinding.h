// BrowserLanguageBinding: keeps the web view's browser on the app's language (the translation
// service's current one, French until it has settled), so the browser's own texts and the
// Accept-Language the video services see follow the app.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

class BrowserLanguageBinding : public eng::Behaviour {
public:
    // The language while the translation service has none.
    std::string defaultLanguage = "fr";

    void Start() override;

private:
    void Apply();
};
