// Tests of the translation manager in a scene: start-up from the fallback and cache files, the
// language choice and its stored value, and text lookups with their fallbacks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "I18nFixture.h"
#include "engine/core/SceneObject.h"
#include "platform/files/DataFolders.h"

namespace {

// The tests share this table and write it, or a smaller one, to the cache or fallback file before
// a manager starts, because the files are read during start-up. A test then checks the chosen
// language, the stored preference, the announcements and the looked-up texts. Preferences and
// files outlast a manager within one test, so a second start sees what the first one stored; the
// earlier manager has to be destroyed first, as a second one does not stay beside it.
const std::string ENTRIES = R"({
    "hello": {"fr": "Bonjour", "en": "Hello"},
    "onlyFr": {"fr": "Seulement", "en": ""},
    "count": {"fr": "{0} vidéos sur {1}", "en": "{0} of {1} videos"},
    "braces": {"fr": "{{{0}}}"},
    "third": {"fr": "{0}, {1} et {2}"},
    "broken": {"fr": "Ouvert {0"},
    "empty": {"fr": "", "en": ""}
})";

}  // namespace

class TranslationManagerTest : public I18nFixture {};

TEST_F(TranslationManagerTest, GetFallsBackToTheDefaultLanguageThenToTheKeyInBrackets) {
    WriteCache(TableJson(1, "", ENTRIES));
    prefs().SetString(Manager::PREF_LANGUAGE_KEY, "en");
    auto* manager = StartManager();
    ASSERT_EQ(manager->CurrentLanguage(), "en");
    EXPECT_EQ(manager->Get("hello"), "Hello");
    EXPECT_EQ(manager->Get("onlyFr"), "Seulement");
    // The key exists, but both its texts are empty, and an empty text counts as missing. HasKey
    // below still answers true, since it asks for the key and not for a text.
    EXPECT_EQ(manager->Get("empty"), "[empty]");
    EXPECT_EQ(manager->Get("missing"), "[missing]");
    EXPECT_EQ(manager->Get(""), "[]");
    std::string value;
    EXPECT_TRUE(manager->TryGet("onlyFr", value));
    EXPECT_EQ(value, "Seulement");
    // A failed TryGet still writes its output: the bracketed key replaces the "Seulement" left
    // from the call before.
    EXPECT_FALSE(manager->TryGet("missing", value));
    EXPECT_EQ(value, "[missing]");
    EXPECT_TRUE(manager->HasKey("empty"));
    EXPECT_FALSE(manager->HasKey("missing"));
}

TEST_F(TranslationManagerTest, FormatFillsPlaceholdersOrReturnsTheTextUnfilled) {
    WriteCache(TableJson(1, "", ENTRIES));
    auto* manager = StartManager();
    EXPECT_EQ(manager->Format("count", {"3", "10"}), "3 vidéos sur 10");
    // Doubled braces stand for one literal brace: "{{" gives "{", "{0}" gives "x" and "}}" gives
    // "}".
    EXPECT_EQ(manager->Format("braces", {"x"}), "{x}");
    // Two arguments cannot fill {2}, so the whole text comes back untouched rather than with "a"
    // and "b" filled in.
    EXPECT_EQ(manager->Format("third", {"a", "b"}), "{0}, {1} et {2}");
    EXPECT_EQ(manager->Format("broken", {"a"}), "Ouvert {0");
    EXPECT_EQ(manager->Format("missing", {"a"}), "[missing]");
}

TEST_F(TranslationManagerTest, WithoutAnyTableTheFallbackLanguageIsUsedAndKeysShowInBrackets) {
    // Neither file is written, so the language and the one-entry supported list both come from
    // this setting.
    auto* manager = StartManager([](Manager& m) { m.fallbackLanguage = "en"; });
    EXPECT_EQ(manager->CurrentLanguage(), "en");
    EXPECT_EQ(manager->SupportedLanguages(), std::vector<std::string>{"en"});
    EXPECT_EQ(manager->Get("hello"), "[hello]");
    EXPECT_TRUE(engine.log().Contains("[i18n] Remote fetch disabled or URL empty."));
    EXPECT_TRUE(engine.log().Contains("[i18n] i18n Ready (100%)"));
}

TEST_F(TranslationManagerTest, LanguageChoiceIsStoredAndAnnouncedOnlyWhenItChanges) {
    WriteCache(TableJson(1, "", ENTRIES, R"(["fr", "en", "de"])"));
    auto* manager = StartManager();
    EXPECT_EQ(manager->CurrentLanguage(), "fr");
    // Start-up stores the language it settles on, even when no choice was stored before.
    EXPECT_EQ(prefs().GetString(Manager::PREF_LANGUAGE_KEY), "fr");
    std::vector<std::string> announced;
    manager->OnLanguageChanged.AddListener([&](const std::string& lang) { announced.push_back(lang); });

    manager->SetLanguage("en", true);
    manager->SetLanguage("en", true);
    // The second argument switches the announcement: "de" becomes current, yet is missing from the
    // announced list below. That is also why the next call, which ends at "fr", counts as a
    // change.
    manager->SetLanguage("de", false);
    manager->SetLanguage("EN", true);  // codes are exact: not supported, so the default
    EXPECT_EQ(announced, (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ(prefs().GetString(Manager::PREF_LANGUAGE_KEY), "fr");

    // Written behind the manager's back as a marker: if the call below stored its language, "de"
    // would be overwritten.
    prefs().SetString(Manager::PREF_LANGUAGE_KEY, "de");
    manager->SetLanguage("fr", true);  // already current: nothing is stored
    EXPECT_EQ(prefs().GetString(Manager::PREF_LANGUAGE_KEY), "de");
}

TEST_F(TranslationManagerTest, StoredLanguageIsUsedAtStartUnlessTheTableDropsIt) {
    WriteCache(TableJson(1, "", ENTRIES, R"(["fr", "en"])"));
    prefs().SetString(Manager::PREF_LANGUAGE_KEY, "en");
    EXPECT_EQ(StartManager()->CurrentLanguage(), "en");
    // Destroyed at once, so that the next StartManager does not meet a living instance.
    eng::DestroyImmediate(Manager::Instance()->GameObject());

    // "it" is not in the supported list, so start-up takes the table's default and replaces the
    // stored value with it.
    prefs().SetString(Manager::PREF_LANGUAGE_KEY, "it");
    auto* manager = StartManager();
    EXPECT_EQ(manager->CurrentLanguage(), "fr");
    EXPECT_EQ(prefs().GetString(Manager::PREF_LANGUAGE_KEY), "fr");
}

TEST_F(TranslationManagerTest, AnEmptySupportedListAcceptsNoLanguage) {
    WriteCache(TableJson(1, "", ENTRIES, "[]"));
    auto* manager = StartManager([](Manager& m) { m.fallbackLanguage = "en"; });
    EXPECT_TRUE(manager->SupportedLanguages().empty());
    manager->SetLanguage("en", true);
    EXPECT_EQ(manager->CurrentLanguage(), "fr") << "the table's default, not the manager's fallback";
}

TEST_F(TranslationManagerTest, CacheNewerThanTheFallbackWinsElseTheFallback) {
    struct Case {
        const char* name;
        int cacheVersion;
        std::string expected;
    };
    // The fallback has version 1. Version 2 beats it; an equal version without time stamps does
    // not, so a tie goes to the fallback.
    for (const Case& c : {Case{"cache newer", 2, "cache"}, Case{"same version", 1, "fallback"}}) {
        WriteFallback(TableJson(1, "", R"({"from": {"fr": "fallback"}})"));
        WriteCache(TableJson(c.cacheVersion, "", R"({"from": {"fr": "cache"}})"));
        auto* manager = StartManager();
        EXPECT_EQ(manager->Get("from"), c.expected) << c.name;
        eng::DestroyImmediate(manager->GameObject());
    }
}

TEST_F(TranslationManagerTest, BadCacheFilesGiveNoTable) {
    struct Case {
        const char* name;
        std::string content;
        std::string logLine;
    };
    // The big body is MaxJsonBytes + 2 bytes long and otherwise a valid empty object, so its size
    // alone gets it refused. The broken one opens with a brace and therefore gets as far as the
    // parser, which gives it a different log line.
    const std::vector<Case> cases = {
        {"not an object", "<html>", "[i18n] Cache JSON invalid or too big. Preview: <html>"},
        {"too big", "{" + std::string(Manager::MaxJsonBytes, ' ') + "}",
         "[i18n] Cache JSON invalid or too big. Preview: "},
        {"broken JSON", "{\"version\": 3, ", "[i18n] Cache parse fail: "},
    };
    WriteFallback(TableJson(1, "", R"({"from": {"fr": "fallback"}})"));
    for (const auto& c : cases) {
        WriteCache(c.content);
        // Two cases share a log line, so the log is emptied for each; otherwise the first could
        // satisfy the second's check.
        engine.log().Clear();
        auto* manager = StartManager();
        EXPECT_EQ(manager->Get("from"), "fallback") << c.name;
        EXPECT_TRUE(engine.log().ContainsSubstring(c.logLine)) << c.name;
        eng::DestroyImmediate(manager->GameObject());
    }
}

TEST_F(TranslationManagerTest, ShippedFallbackGivesFrenchAndEnglishTexts) {
    // Replaces the fixture's temporary read-only folder with the project's assets. The cache
    // folder stays empty, so the texts come from the shipped file.
    singletons.UseReadOnlyFolder(TAVOLIN_SOURCE_DIR "/assets");
    auto* manager = StartManager();
    EXPECT_EQ(manager->SupportedLanguages(), (std::vector<std::string>{"fr", "en"}));
    std::string french;
    ASSERT_TRUE(manager->TryGet("settings.language", french));
    manager->SetLanguage("en", false);
    // A missing English text would fall back to the French one, so a difference proves that
    // English has its own.
    EXPECT_NE(manager->Get("settings.language"), french);
    EXPECT_EQ(manager->Format("quit.countdown", {"5"}), "The app will close in 5 s…");
}

TEST_F(TranslationManagerTest, OneManagerOnly) {
    auto* first = MakeManager();
    MakeManager();
    engine.RunFrames(1);
    EXPECT_EQ(Manager::Instance(), first);
    // The search includes inactive objects, so a duplicate that was merely switched off would
    // still be counted.
    EXPECT_EQ(eng::FindObjectsOfType<Manager>(true).size(), 1u);
    EXPECT_EQ(first->GameObject()->GetScene(), eng::SceneManager::KeptAliveScene());
}

TEST_F(TranslationManagerTest, LoadAtAwakeAndConcurrentStartUpsShareOneRun) {
    WriteCache(TableJson(1, "", ENTRIES));
    auto* manager = MakeManager([](Manager& m) { m.loadAtAwake = true; });
    int readyEvents = 0;
    // The load has begun inside MakeManager, when the object woke. The listener still catches the
    // ready event because the load needs further frames to finish.
    manager->OnTranslationsReady.AddListener([&] { ++readyEvents; });
    eng::Task<void> ensured = manager->EnsureInitializedAsync();
    ASSERT_TRUE(engine.RunUntilReal([&] { return ensured.IsDone(); }));
    EXPECT_TRUE(manager->IsReady());
    EXPECT_EQ(readyEvents, 1);
    EXPECT_TRUE(engine.log().Contains("[i18n] InitializeRoutine(): already running, waiting…"));
    // Once the manager is ready, the returned task is already done, without a frame being run.
    EXPECT_TRUE(manager->EnsureInitializedAsync().IsDone());
}
