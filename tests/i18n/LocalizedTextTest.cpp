// Tests of localized labels: which label gets the text, formatting and missing keys, following
// language changes and a manager that becomes ready later, and letting go of the manager when destroyed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "I18nFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "i18n/LocalizedText.h"

using Velmora::I18n::LocalizedText;

namespace {

// Attaches LocalizedText to labels and buttons and checks which label receives the translated text
// and when. The table below is cached before a manager loads it; the labels start with a
// placeholder, so an untouched one can be told from a translated one. Localize sets the key while
// the object is inactive, and activating it triggers the first lookup. Later updates come from the
// manager's ready and language events, which a destroyed label must no longer receive.
const std::string ENTRIES = R"({
    "hello": {"fr": "Bonjour", "en": "Hello"},
    "count": {"fr": "{0} vidéos sur {1}", "en": "{0} of {1} videos"}
})";

// UI objects are created with a RectTransform from the start; without a parent they stand at the
// top level.
eng::SceneObject* MakeUiObject(const char* name, eng::Transform* parent = nullptr) {
    return eng::SceneObject::CreateWith<eng::RectTransform>(name, parent);
}

// The label type is a parameter because plain and rich labels are separate components with
// different priority.
template <class TLabel>
TLabel* AddLabel(eng::SceneObject* object, const std::string& text) {
    auto* label = object->AddComponent<TLabel>();
    label->SetText(text);
    return label;
}

}  // namespace

class LocalizedTextTest : public I18nFixture {
protected:
    LocalizedTextTest() { WriteCache(TableJson(1, "", ENTRIES)); }

    // Adds a LocalizedText for `key` to an inactive object, then shows the object.
    static LocalizedText* Localize(eng::SceneObject* object, const std::string& key,
                                   std::vector<std::string> formatArgs = {}) {
        // Activation is what makes the component read its key, so the key and arguments have to be
        // set before it.
        object->SetActive(false);
        auto* localized = object->AddComponent<LocalizedText>();
        localized->key = key;
        localized->formatArgs = std::move(formatArgs);
        object->SetActive(true);
        return localized;
    }
};

TEST_F(LocalizedTextTest, ShowsTheKeysTextAndFollowsLanguageChanges) {
    StartManager();
    auto* greeting = AddLabel<eng::Text>(MakeUiObject("Greeting"), "design");
    auto* counter = AddLabel<eng::Text>(MakeUiObject("Counter"), "design");
    auto* missing = AddLabel<eng::Text>(MakeUiObject("Missing"), "design");
    Localize(greeting->GameObject(), "hello");
    // The arguments replace {0} and {1} by index, giving "3 vidéos sur 5". They are kept, so the
    // switch to English formats the same values again.
    Localize(counter->GameObject(), "count", {"3", "5"});
    // A key that is not in the table is shown in square brackets, which makes it easy to spot on
    // screen.
    Localize(missing->GameObject(), "nope");
    EXPECT_EQ(greeting->GetText(), "Bonjour");
    EXPECT_EQ(counter->GetText(), "3 vidéos sur 5");
    EXPECT_EQ(missing->GetText(), "[nope]");

    Manager::Instance()->SetLanguage("en", true);
    EXPECT_EQ(greeting->GetText(), "Hello");
    EXPECT_EQ(counter->GetText(), "3 of 5 videos");
}

TEST_F(LocalizedTextTest, ALabelShownBeforeTheManagerIsReadyKeepsItsDesignUntilReady) {
    // MakeManager does not load the table, so the label finds no ready manager and leaves its text
    // alone. Once the manager is ready, the event fills it in.
    auto* manager = MakeManager();
    auto* label = AddLabel<eng::Text>(MakeUiObject("Greeting"), "design");
    Localize(label->GameObject(), "hello");
    EXPECT_EQ(label->GetText(), "design");

    Initialize(*manager);
    EXPECT_EQ(label->GetText(), "Bonjour");
}

TEST_F(LocalizedTextTest, TextGoesToTheRichLabelElseThePlainOneElseTheButtonsFirstActiveLabel) {
    StartManager();
    auto* both = MakeUiObject("Both");
    auto* plainOfBoth = AddLabel<eng::Text>(both, "");
    // The rich label sits on a child, so the plain one on the object itself gets the text and this
    // one stays empty.
    auto* richOfBoth = AddLabel<eng::RichText>(MakeUiObject("RichChild", both->GetTransform()), "");
    // A rich label on the object itself wins over a plain one; labels of children are not looked at.
    auto* ownRich = MakeUiObject("OwnRich");
    auto* rich = AddLabel<eng::RichText>(ownRich, "");
    Localize(both, "hello");
    Localize(ownRich, "hello");
    EXPECT_EQ(plainOfBoth->GetText(), "Bonjour");
    EXPECT_EQ(richOfBoth->GetText(), "");
    EXPECT_EQ(rich->GetText(), "Bonjour");

    auto makeButton = [](const char* name) {
        auto* button = MakeUiObject(name);
        button->AddComponent<eng::Button>();
        // The rich label is added first and then hidden. A search that counted inactive labels
        // could pick it, and the caption would keep its design text.
        auto* hidden = AddLabel<eng::RichText>(MakeUiObject("HiddenRich", button->GetTransform()), "");
        hidden->GameObject()->SetActive(false);
        AddLabel<eng::Text>(MakeUiObject("Caption", button->GetTransform()), "design");
        return button;
    };
    auto caption = [](eng::SceneObject* button) {
        return button->GetTransform()->Find("Caption")->GameObject()->GetComponent<eng::Text>()->GetText();
    };
    auto* applied = makeButton("Applied");
    auto* untouched = makeButton("Untouched");
    Localize(applied, "hello");
    // Localize has no parameter for the button option, so the same steps are done by hand: the
    // option must be off before activation, or the caption would already be translated.
    untouched->SetActive(false);
    untouched->AddComponent<LocalizedText>()->key = "hello";
    untouched->GetComponent<LocalizedText>()->applyToButtonTextIfButton = false;
    untouched->SetActive(true);
    EXPECT_EQ(caption(applied), "Bonjour") << "the inactive rich label is passed over";
    EXPECT_EQ(caption(untouched), "design");
}

TEST_F(LocalizedTextTest, ADestroyedLabelNoLongerListens) {
    auto* manager = StartManager();
    const size_t languageListeners = manager->OnLanguageChanged.ListenerCount();
    const size_t readyListeners = manager->OnTranslationsReady.ListenerCount();
    auto* label = AddLabel<eng::Text>(MakeUiObject("Greeting"), "");
    Localize(label->GameObject(), "hello");
    // The label adds exactly one language listener. This proves that there is something to remove,
    // so the equal counts after the destruction mean that it was removed.
    EXPECT_EQ(manager->OnLanguageChanged.ListenerCount(), languageListeners + 1);

    eng::DestroyImmediate(label->GameObject());
    EXPECT_EQ(manager->OnLanguageChanged.ListenerCount(), languageListeners);
    EXPECT_EQ(manager->OnTranslationsReady.ListenerCount(), readyListeners);
    // Raises the language event after the label is gone; the call itself is the check, as a
    // remaining listener would act on a destroyed object.
    manager->SetLanguage("en", true);
}
