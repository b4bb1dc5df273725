// LanguageSelector: the language drop-down. Lists the supported languages by their display names,
// marks the current one, and switches the language when the user picks another.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Dropdown.h"
#include "i18n/TranslationManager.h"

namespace Velmora::I18n {

class LanguageSelector : public eng::Behaviour {
public:
    eng::Ref<eng::Dropdown> dropdown;

    // Rebuilds the options and the selection without changing the language.
    void Populate();
    // Applies the pick of option idx.
    void OnDropdownChanged(int idx);

    void Start() override;

private:
    // The list follows a manager that becomes ready later and languages chosen elsewhere.
    void OnLanguageChanged(const std::string& language);
};

}  // namespace Velmora::I18n
