// LanguageSelector: filling the drop-down from the manager and applying the user's pick.
#include "i18n/LanguageSelector.h"

#include "i18n/LanguageOptions.h"

namespace Velmora::I18n {

// Keeps a drop-down and the manager's language in step, in both directions. Start fills the list
// at once if the manager is ready; otherwise the ready event does it. A pick goes through
// OnDropdownChanged to SetLanguage, whose event leads back to Populate. An option's index is its
// position in SupportedLanguages().
void LanguageSelector::Start() {
    if (!dropdown) return;
    TranslationManager* manager = TranslationManager::Instance();
    if (!manager) return;
    if (manager->IsReady()) Populate();
    // These listeners, like the drop-down's, end with the selector.
    manager->OnTranslationsReady.AddListener(this, &LanguageSelector::Populate);
    manager->OnLanguageChanged.AddListener(this, &LanguageSelector::OnLanguageChanged);
}

void LanguageSelector::Populate() {
    TranslationManager* manager = TranslationManager::Instance();
    if (!manager || !manager->IsReady() || !dropdown) return;
    const LanguageOptions options = LanguageOptions::For(*manager);
    // The listener is off while the options are replaced, so refilling the list cannot pass for a
    // pick by the user.
    dropdown->onValueChanged.RemoveListener(this, &LanguageSelector::OnDropdownChanged);
    dropdown->ClearOptions();
    dropdown->AddOptions(options.names);
    dropdown->SetValueWithoutNotify(options.selected);
    dropdown->RefreshShownValue();
    dropdown->onValueChanged.AddListener(this, &LanguageSelector::OnDropdownChanged);
}

void LanguageSelector::OnDropdownChanged(int idx) {
    TranslationManager* manager = TranslationManager::Instance();
    if (!manager) return;
    const auto codes = manager->SupportedLanguages();
    // The codes are fetched anew for each pick, so the index is checked against the list as it is
    // now.
    if (idx < 0 || idx >= static_cast<int>(codes.size())) return;
    manager->SetLanguage(codes[static_cast<size_t>(idx)], true);
}

void LanguageSelector::OnLanguageChanged(const std::string& /*language*/) { Populate(); }

}  // namespace Velmora::I18n
