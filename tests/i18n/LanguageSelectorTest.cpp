// Tests of the language drop-down: filling it from the manager without changing the language, a pick
// switching and storing the language, and the list following a late manager and outside changes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "I18nFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "i18n/LanguageSelector.h"

using Velmora::I18n::LanguageSelector;

// Runs a real drop-down and selector against a manager fed from a cached table listing fr, en and
// de, so the indices 0, 1 and 2 stand for those languages in every test. Two recorders tell the
// directions apart: "raised" collects the drop-down's own events, "changes" the manager's
// announcements. The tests differ mainly in order: a manager ready before the selector, one that
// becomes ready after it, and a selector destroyed while the manager lives on.
class LanguageSelectorTest : public I18nFixture {
protected:
    LanguageSelectorTest() {
        WriteCache(TableJson(1, "", R"({"greeting": {"fr": "Bonjour"}})", R"(["fr", "en", "de"])"));
    }

    // A drop-down with a selector on the same object; the selector fills it at the next frame.
    LanguageSelector* MakeSelector() {
        auto* object = eng::SceneObject::CreateWith<eng::RectTransform>("Language");
        dropdown = object->AddComponent<eng::Dropdown>();
        // Listening starts before the selector exists, so an event raised while the list is being
        // filled would be recorded too.
        dropdown->onValueChanged.AddListener([this](int value) { raised.push_back(value); });
        auto* selector = object->AddComponent<LanguageSelector>();
        // The reference has to be set before the frame below, in which the selector fills the
        // list.
        selector->dropdown = dropdown;
        engine.RunFrames(1);
        return selector;
    }
    std::vector<std::string> OptionTexts() const {
        std::vector<std::string> texts;
        for (const auto& option : dropdown->options) texts.push_back(option.text);
        return texts;
    }
    void WatchLanguage(Manager& manager) {
        manager.OnLanguageChanged.AddListener(
            [this](const std::string& language) { changes.push_back(language); });
    }

    eng::Ref<eng::Dropdown> dropdown;
    std::vector<int> raised;  // the drop-down's own change events
    std::vector<std::string> changes;
};

TEST_F(LanguageSelectorTest, FillsTheListWithTheCurrentLanguageSelectedWithoutChangingIt) {
    // Stored before the manager starts, so "en" is current and the expected selection is 1, not
    // the 0 an untouched drop-down could show by chance.
    prefs().SetString(Manager::PREF_LANGUAGE_KEY, "en");
    auto* manager = StartManager();
    WatchLanguage(*manager);
    MakeSelector();

    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"Français", "English", "Deutsch"}));
    EXPECT_EQ(dropdown->GetValue(), 1);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(manager->CurrentLanguage(), "en");
}

TEST_F(LanguageSelectorTest, PickingALanguageSwitchesAndStoresIt) {
    auto* manager = StartManager();
    WatchLanguage(*manager);
    auto* selector = MakeSelector();
    ASSERT_EQ(dropdown->GetValue(), 0);

    dropdown->SetValue(2);  // what a pick in the open list does
    EXPECT_EQ(manager->CurrentLanguage(), "de");
    EXPECT_EQ(prefs().GetString(Manager::PREF_LANGUAGE_KEY), "de");
    EXPECT_EQ(changes, std::vector<std::string>{"de"});
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_EQ(dropdown->options.size(), 3u);

    // With the key gone, a repeated store would show up as a key that exists again.
    prefs().DeleteKey(Manager::PREF_LANGUAGE_KEY);
    // The list has three entries, so 3 is the first index past its end and -1 the first before it;
    // 2 is valid but already chosen.
    for (int idx : {2, -1, 3}) selector->OnDropdownChanged(idx);  // the current one, then out of range
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_FALSE(prefs().HasKey(Manager::PREF_LANGUAGE_KEY));
    EXPECT_EQ(manager->CurrentLanguage(), "de");
}

TEST_F(LanguageSelectorTest, FollowsAManagerThatBecomesReadyLaterAndLanguagesChosenElsewhere) {
    // The manager is awake but not initialised, so the selector finds no languages yet and the
    // list stays empty until Initialize below.
    auto* manager = MakeManager();
    MakeSelector();
    EXPECT_TRUE(dropdown->options.empty());

    Initialize(*manager);
    EXPECT_EQ(OptionTexts(), (std::vector<std::string>{"Français", "English", "Deutsch"}));

    manager->SetLanguage("de", true);
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_TRUE(raised.empty()) << "following the manager raises no pick";
    EXPECT_EQ(manager->CurrentLanguage(), "de");
}

TEST_F(LanguageSelectorTest, ADestroyedSelectorNoLongerListens) {
    auto* manager = StartManager();
    // The counts are taken before the selector exists and compared with themselves later, so the
    // test holds even if the manager has listeners of its own.
    const size_t readyListeners = manager->OnTranslationsReady.ListenerCount();
    const size_t languageListeners = manager->OnLanguageChanged.ListenerCount();
    MakeSelector();
    // The selector sits on the drop-down's object and goes with it, at once rather than at the end
    // of a frame.
    eng::DestroyImmediate(dropdown->GameObject());

    EXPECT_EQ(manager->OnTranslationsReady.ListenerCount(), readyListeners);
    EXPECT_EQ(manager->OnLanguageChanged.ListenerCount(), languageListeners);
    // The announcement now runs through the remaining listeners; one left behind by the selector
    // would be called on a destroyed component.
    manager->SetLanguage("en", true);
    EXPECT_EQ(manager->CurrentLanguage(), "en");
}
