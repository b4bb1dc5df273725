// Tests of the translation manager against a real nginx: server tables replacing older ones, the cache
// they leave for the next start without network, bodies that are refused, and the refresh routine.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "I18nFixture.h"
#include "engine/core/SceneObject.h"
#include "platform/files/Files.h"
#include "platform/net/NetworkBudget.h"
#include "support/KillDuringWrite.h"
#include "support/servers/NginxServer.h"

namespace fs = std::filesystem;

// Each test publishes a table as a file served by nginx, usually beside a cached one, and starts a
// manager that has to choose between them. The choice shows in the looked-up texts, the reason in
// the log. An accepted server table is written to the cache, so a test with several starts resets
// the files, destroys the previous manager and sometimes clears the stored language, or one start
// would decide the next.
class TranslationRemoteTest : public I18nFixture {
protected:
    // A manager that asks the nginx fixture for "TavolinContent/tavolin_translate.json".
    Manager* StartWithServer() {
        return StartManager([this](Manager& m) {
            m.remoteFetchEnabled = true;
            // An empty remoteUrl makes the manager build the address from the base and the file
            // name below. Tests that need a failing or silent server set remoteUrl instead.
            m.remoteUrl = "";
            m.remoteBaseUrl = server.Url("TavolinContent");
            m.remoteFileName = "tavolin_translate.json";
        });
    }
    void Publish(const std::string& json) const {
        server.WriteFile("TavolinContent/tavolin_translate.json", json);
    }

    testing_support::NginxServer server;
};

TEST_F(TranslationRemoteTest, NewerServerTableIsCachedAndUsedOnTheNextStartWithoutNetwork) {
    WriteCache(TableJson(1, "", R"({"title": {"fr": "Ancien"}})"));
    Publish(TableJson(2, "2024-06-01T08:00:00Z", R"({"title": {"fr": "Nouveau", "en": "New"}})"));
    auto* manager = StartWithServer();
    EXPECT_EQ(manager->Get("title"), "Nouveau");
    auto cachePath = persistent / "i18n/tavolin_translate.json";
    EXPECT_TRUE(engine.log().Contains("[i18n] Cache saved: " + cachePath.string()));
    // Read as raw bytes because the check is about the UTF-8 byte order mark at the front. The
    // next start has to read the same file, mark included.
    auto saved = plat::ReadAllBytes(cachePath);
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::string(saved->begin(), saved->begin() + 3), "\xEF\xBB\xBF");
    eng::DestroyImmediate(manager->GameObject());

    // Next start: the server answers 503, the cache written above carries the server's table.
    auto* offline = StartManager([this](Manager& m) {
        m.remoteFetchEnabled = true;
        m.remoteUrl = server.StatusUrl(503);
    });
    EXPECT_TRUE(engine.log().ContainsSubstring("[i18n] Remote GET fail: "));
    EXPECT_TRUE(engine.log().Contains("[i18n] Remote not newer/unavailable"));
    offline->SetLanguage("en", false);
    // The first cache had no English title, so "New" can only come from the server's table saved
    // during the first start.
    EXPECT_EQ(offline->Get("title"), "New");
    EXPECT_EQ(offline->Data()->lastUpdatedUtc, "2024-06-01T08:00:00Z");
}

TEST_F(TranslationRemoteTest, AKillWhileTheCacheIsWrittenLeavesThePreviousCacheWhole) {
    const std::string previous = TableJson(1, "", R"({"title": {"fr": "Ancien"}})");
    WriteCache(previous);
    std::string longText(20000, 'x');
    Publish(TableJson(2, "", R"({"title": {"fr": ")" + longText + R"("}})"));
    // The text alone takes 20000 bytes, so a limit of 10000 falls in the middle of writing the new
    // cache, neither before it nor after.
    auto end = testing_support::RunKilledPastBytes(longText.size() / 2, [this] { StartWithServer(); });
    ASSERT_EQ(end, testing_support::WriteEnd::Killed);
    auto cachePath = persistent / "i18n/tavolin_translate.json";
    // The new table goes to a ".tmp" file beside the cache first, so an interrupted write leaves
    // the old file as it was.
    EXPECT_EQ(plat::ReadAllText(cachePath), previous);
    EXPECT_TRUE(plat::FileExists(cachePath.string() + ".tmp"))
        << "the kill came while the new cache was written";
}

TEST_F(TranslationRemoteTest, SameVersionFromTheServerWinsOnlyWithALaterParsedTimeStamp) {
    struct Case {
        const char* name;
        std::string cacheStamp, serverStamp;
        std::string expected;
    };
    // Both tables have version 4, so the stamps decide. 09:00+02:00 is 07:00 UTC, an hour before
    // the cache although its clock reading is later. The last two cases guard against wrap-around:
    // 64-bit nanoseconds span about 584 years, so a wrapped 2263 would land near 1678 and a
    // wrapped 1600 near 2184, and in both cases the server would win wrongly.
    const Case cases[] = {
        {"later", "2024-06-01T08:00:00Z", "2024-06-01T08:00:01.5Z", "server"},
        {"earlier", "2024-06-01T08:00:00Z", "2024-06-01T09:00:00+02:00", "cache"},
        {"server stamp missing", "2024-06-01T08:00:00Z", "", "cache"},
        {"cache stamp unreadable", "soon", "2024-06-01T08:00:00Z", "cache"},
        {"cache stamp after 2261 is no time stamp", "2263-01-01T00:00:00Z", "2024-06-01T08:00:00Z", "cache"},
        {"server stamp before 1678 is no time stamp", "2024-06-01T08:00:00Z", "1600-01-01T00:00:00Z",
         "cache"},
    };
    for (const auto& c : cases) {
        // Rewritten for each case, because a server table that wins replaces the cache and would
        // carry over into the next one.
        WriteCache(TableJson(4, c.cacheStamp, R"({"from": {"fr": "cache"}})"));
        Publish(TableJson(4, c.serverStamp, R"({"from": {"fr": "server"}})"));
        auto* manager = StartWithServer();
        EXPECT_EQ(manager->Get("from"), c.expected) << c.name;
        eng::DestroyImmediate(manager->GameObject());
    }
}

TEST_F(TranslationRemoteTest, RefusedServerBodiesLeaveTheCachedTable) {
    struct Case {
        const char* name;
        std::string body;
        std::string logLine;
    };
    // The broken body names version 9 against the cache's 1, so it would win if its version
    // counted before the whole body had parsed. It opens with a brace, so it fails in the parser
    // and not in the check that refuses the HTML page.
    const Case cases[] = {
        {"html", "<html>maintenance</html>",
         "[i18n] Remote content not JSON (or too big). Preview: <html>maintenance</html>"},
        {"over 2 MiB", "{" + std::string(Manager::MaxJsonBytes, ' ') + "}",
         "[i18n] Remote content not JSON (or too big). Preview: "},
        {"broken JSON", R"({"version": 9, "entries": )", "[i18n] Remote parse fail: "},
    };
    for (const auto& c : cases) {
        WriteCache(TableJson(1, "", R"({"from": {"fr": "cache"}})"));
        Publish(c.body);
        engine.log().Clear();
        auto* manager = StartWithServer();
        EXPECT_EQ(manager->Get("from"), "cache") << c.name;
        EXPECT_TRUE(engine.log().ContainsSubstring(c.logLine)) << c.name;
        eng::DestroyImmediate(manager->GameObject());
    }
}

TEST_F(TranslationRemoteTest, RefreshAppliesANewerTableAndAnnouncesTheLanguage) {
    Publish(TableJson(1, "", R"({"from": {"fr": "v1"}})"));
    auto* manager = StartWithServer();
    ASSERT_EQ(manager->Get("from"), "v1");
    int announcements = 0;
    manager->OnLanguageChanged.AddListener([&](const std::string& lang) {
        EXPECT_EQ(lang, "fr");
        ++announcements;
    });

    // The published file is still version 1 and has no time stamp, so it is not newer than the
    // table in use and the result is false.
    eng::Task<bool> unchanged = manager->RefreshFromRemoteAsync();
    ASSERT_TRUE(engine.RunUntilReal([&] { return unchanged.IsDone(); }));
    EXPECT_FALSE(unchanged.Result());
    EXPECT_TRUE(engine.log().Contains("[i18n] Refresh done (no change) (100%)"));

    Publish(TableJson(2, "", R"({"from": {"fr": "v2"}})"));
    eng::Task<bool> updated = manager->RefreshFromRemoteAsync();
    ASSERT_TRUE(engine.RunUntilReal([&] { return updated.IsDone(); }));
    EXPECT_TRUE(updated.Result());
    EXPECT_EQ(manager->Get("from"), "v2");
    // The language stays "fr", yet it is announced: listeners learn this way that the texts
    // changed. The count of one also shows that the refresh without a change announced nothing.
    EXPECT_EQ(announcements, 1);

    manager->remoteFetchEnabled = false;
    eng::Task<bool> skipped = manager->RefreshFromRemoteAsync();
    // No frames are run here: with fetching off, the task is done when the call returns.
    EXPECT_TRUE(skipped.IsDone());
    EXPECT_TRUE(engine.log().Contains("[i18n] Refresh skipped (disabled or URL empty)."));
}

// A server that takes the connection and never answers: the progress creeps with the time spent
// against the start-up network budget (never backwards, never past the next stage), and the budget
// ends the wait.
TEST_F(TranslationRemoteTest, WhileASilentServerIsAwaitedTheProgressMovesWithTheTime) {
    std::vector<float> shown;
    // MakeManager rather than StartManager: the progress listener must be attached before the
    // routine starts, and the test has to look in while the load is still waiting.
    auto* manager = MakeManager([this](Manager& m) {
        m.remoteFetchEnabled = true;
        m.remoteUrl = server.SilentUrl();
        // Far longer than the budget of 2 seconds below, so it is the budget and not this timeout
        // that ends the wait.
        m.remoteTimeoutSeconds = 30;
        m.remoteBudget = std::make_shared<plat::NetworkBudget>(2);
    });
    manager->OnProgressChanged.AddListener(
        [&](float progress, const std::string&) { shown.push_back(progress); });
    manager->StartRoutine(manager->InitializeRoutine());
    engine.Advance(1.0);
    ASSERT_FALSE(shown.empty());
    // One of the two budgeted seconds has passed: 0.58 + 0.5 * (0.78 - 0.58) = 0.68.
    EXPECT_NEAR(shown.back(), 0.68f, 0.03f) << "halfway from fetching (0.58) to the next stage (0.78)";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // Repeated values collapse in the set, so more than 20 distinct ones show a steady creep
    // instead of a few jumps.
    EXPECT_GT(std::set<float>(shown.begin(), shown.end()).size(), 20u);
    // Brings the total to 2.5 seconds, past the budget of 2.
    engine.Advance(1.5);
    EXPECT_TRUE(manager->IsReady()) << "the budget ends the wait";
    EXPECT_LE(*std::max_element(shown.begin(), shown.end()), 1.0f);
}

// The built-in table stays under every other: a newer cached or server table replaces only the texts it
// has, a table without texts changes none, and a version past the bound is refused, so a mended server
// table is taken at the next start.
TEST_F(TranslationRemoteTest, CachedAndServerTablesAreLaidOverTheBuiltInOneKeyByKey) {
    // Versions 0, 3 and 5 make the server's table the newest. Each table holds a different part of
    // the texts, so every lookup below shows which layer it came from.
    WriteFallback(TableJson(0, "", R"({"title": {"fr": "Titre", "en": "Title"},
                                       "night": {"fr": "Nuit", "en": "Night"},
                                       "hint": {"fr": "Astuce"}})"));
    WriteCache(TableJson(3, "", R"({"title": {"fr": "Titre du cache"}})"));
    Publish(TableJson(5, "", R"({"hint": {"fr": "", "en": "Tip"}, "extra": {"fr": "En plus"}})"));
    auto* manager = StartWithServer();
    EXPECT_EQ(manager->Data()->version, 5);
    EXPECT_EQ(manager->Get("title"), "Titre") << "the server table replaced the cached one, not the built-in";
    EXPECT_EQ(manager->Get("night"), "Nuit");
    EXPECT_EQ(manager->Get("hint"), "Astuce") << "an empty text never replaces one";
    EXPECT_EQ(manager->Get("extra"), "En plus");
    manager->SetLanguage("en", false);
    // Laying over works per language within a key: the server's English text is added to "hint"
    // while the built-in French one stays.
    EXPECT_EQ(manager->Get("hint"), "Tip");
    EXPECT_EQ(manager->Get("night"), "Night");
    eng::DestroyImmediate(manager->GameObject());

    // The cache holds the server's table as it came, so the next start lays it over the built-in again.
    auto* offline = StartManager();
    // The switch to "en" above was stored even though it was not announced, so this start comes up
    // in English.
    EXPECT_EQ(offline->Get("night"), "Night");
    // "extra" has just a French text, so the lookup in English falls back to the default language.
    EXPECT_EQ(offline->Get("extra"), "En plus");
    eng::DestroyImmediate(offline->GameObject());
    // Without this the cases below would start in English and "title" would read "Title" instead
    // of "Titre".
    prefs().DeleteKey(Manager::PREF_LANGUAGE_KEY);

    struct Case {
        const char* name;
        std::string broken;
        std::string logLine;
    };
    // If version 99 or 2147483647 were accepted and cached, the mended table's version 6 would
    // look older and be turned down.
    const Case cases[] = {
        {"no texts at all", R"({"version": 99})", "[i18n] Remote table has no texts: ignored."},
        {"the highest int", R"({"version": 2147483647, "entries": {"title": {"fr": "Piège"}}})",
         "[i18n] Remote version out of bounds (2147483647, at most 1000000): table ignored."},
        {"a negative version", R"({"version": -4, "entries": {"title": {"fr": "Piège"}}})",
         "[i18n] Remote version out of bounds (-4, at most 1000000): table ignored."},
    };
    for (const auto& c : cases) {
        // Removes what the previous start cached, so the refused body has just the built-in table
        // beneath it.
        fs::remove(persistent / "i18n/tavolin_translate.json");
        Publish(c.broken);
        engine.log().Clear();
        auto* fed = StartWithServer();
        EXPECT_EQ(fed->Get("title"), "Titre") << c.name;
        EXPECT_EQ(fed->Get("night"), "Nuit") << c.name;
        EXPECT_TRUE(engine.log().Contains(c.logLine)) << c.name;
        eng::DestroyImmediate(fed->GameObject());

        // The cache is deliberately not removed before this start: had the refused table been
        // saved there, it would now compete with version 6.
        Publish(TableJson(6, "", R"({"title": {"fr": "Réparé"}})"));
        auto* mended = StartWithServer();
        EXPECT_EQ(mended->Get("title"), "Réparé") << c.name << ": the mended table was not taken";
        EXPECT_EQ(mended->Get("night"), "Nuit") << c.name;
        eng::DestroyImmediate(mended->GameObject());
    }
}
