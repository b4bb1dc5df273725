// LanguageSelector: filling the drop-down from the manager and applying the user's pick.
#include "i18n/LanguageSelector.h"

#include "i18n/LanguageOptions.h"

namespace Velmora::I18n {

void LanguageSelector::Start() {
    if (!dropdown) return;
    TranslationManager* manager = TranslationManager::Instance();
    if (!manager) return;
    if (manager->IsReady()) Populate();
    _subscribed = manager;
    _readyHandler = manager->OnTranslationsReady.AddListener([this] { Populate(); });
    manager->OnLanguageChanged.AddListener(this, &LanguageSelector::OnLanguageChanged);
}

void LanguageSelector::OnDestroy() {
    if (TranslationManager* manager = _subscribed.Get()) {
        manager->OnTranslationsReady.RemoveListener(_readyHandler);
        manager->OnLanguageChanged.RemoveListener(this, &LanguageSelector::OnLanguageChanged);
    }
    if (dropdown) dropdown->onValueChanged.RemoveListener(this, &LanguageSelector::OnDropdownChanged);
    _subscribed = nullptr;
}

void LanguageSelector::Populate() {
    TranslationManager* manager = TranslationManager::Instance();
    if (!manager || !manager->IsReady() || !dropdown) return;
    const LanguageOptions options = LanguageOptions::For(*manager);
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
    if (idx < 0 || idx >= static_cast<int>(codes.size())) return;
    manager->SetLanguage(codes[static_cast<size_t>(idx)], true);
}

void LanguageSelector::OnLanguageChanged(const std::string& /*language*/) { Populate(); }

}  // namespace Velmora::I18n
