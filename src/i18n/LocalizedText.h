// LocalizedText: puts the translation of one key on the label of its own object (or of its button)
// and keeps it current when the language or the translation table changes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "i18n/TranslationManager.h"

namespace Velmora::I18n {

class LocalizedText : public eng::Behaviour {
public:
    std::string key;
    // When not empty, the text is formatted with these ({0}, {1}...).
    std::vector<std::string> formatArgs;
    bool applyToButtonTextIfButton = true;

    // Puts the current text on the label; nothing without a key or a ready manager.
    void Refresh();

    void Awake() override;
    void OnEnable() override;

private:
    void OnLanguageChanged(const std::string& language);
    // The rich label of this object, else its plain label, else (when allowed) the first active
    // label among its button's children.
    eng::Text* TargetLabel() const;

    eng::Ref<eng::RichText> _richText;
    eng::Ref<eng::Text> _text;
    eng::Ref<eng::Button> _button;
};

}  // namespace Velmora::I18n
