// LocalizedText: finding its label, following the manager's events and writing the translated text.
#include "i18n/LocalizedText.h"

#include "engine/core/SceneObject.h"

namespace Velmora::I18n {

namespace {

// The first T in the tree under `object` whose objects are switched on from `object` down. It reads
// each object's own switch, not its place in the hierarchy, so the answer is the same while the
// button's object is being shown (its children then still count as hidden).
template <class T>
T* FirstSwitchedOn(const eng::SceneObject& object) {
    if (!object.ActiveSelf()) return nullptr;
    if (T* found = object.GetComponent<T>()) return found;
    for (eng::Transform* child : object.GetTransform()->Children())
        if (T* found = FirstSwitchedOn<T>(*child->GameObject())) return found;
    return nullptr;
}

}  // namespace

void LocalizedText::Awake() {
    _richText = GetComponent<eng::RichText>();
    _text = GetComponent<eng::Text>();
    _button = GetComponent<eng::Button>();
    TranslationManager* manager = TranslationManager::Instance();
    if (!manager) return;
    // These listeners end with the text.
    manager->OnLanguageChanged.AddListener(this, &LocalizedText::OnLanguageChanged);
    manager->OnTranslationsReady.AddListener(this, &LocalizedText::Refresh);
}

void LocalizedText::OnEnable() { Refresh(); }

void LocalizedText::Refresh() {
    if (key.empty()) return;
    TranslationManager* manager = TranslationManager::Instance();
    if (!manager || !manager->IsReady()) return;
    eng::Text* label = TargetLabel();
    if (!label) return;
    label->SetText(formatArgs.empty() ? manager->Get(key) : manager->Format(key, formatArgs));
}

void LocalizedText::OnLanguageChanged(const std::string& /*language*/) { Refresh(); }

eng::Text* LocalizedText::TargetLabel() const {
    if (_richText) return _richText.Get();
    if (_text) return _text.Get();
    if (!_button || !applyToButtonTextIfButton) return nullptr;
    const eng::SceneObject& buttonObject = *_button->GameObject();
    if (eng::Text* rich = FirstSwitchedOn<eng::RichText>(buttonObject)) return rich;
    return FirstSwitchedOn<eng::Text>(buttonObject);
}

}  // namespace Velmora::I18n
