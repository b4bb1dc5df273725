// The preferences store's typed values, deletion, process-wide instance and change notices, on both
// backends.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"

#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

using plat::Prefs;
using testing_support::TempDir;

namespace {

// One way to open a store. The name becomes part of the test names, and the function gets the
// test's folder, which the memory backend ignores.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<Prefs>(const TempDir&)> open;
};

const Backend BACKENDS[] = {
    {"File", [](const TempDir& dir) { return Prefs::OpenFile(dir / Prefs::FILE_NAME); }},
    {"Memory", [](const TempDir&) { return Prefs::InMemory(); }},
};

class PrefsOnBackend : public testing::TestWithParam<Backend> {
protected:
    // Must stay above _prefs. Members are set up in order and destroyed in reverse, so the folder
    // exists before the store opens in it and outlasts the store.
    TempDir _dir;
    std::unique_ptr<Prefs> _prefs = GetParam().open(_dir);
};

// Runs each TEST_P of the fixture once per backend and ends the test name in "File" or "Memory"
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Backends, PrefsOnBackend, testing::ValuesIn(BACKENDS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_P(PrefsOnBackend, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(_prefs->HasKey("ScreenTime.Hours"));
    EXPECT_EQ(_prefs->GetInt("ScreenTime.Hours"), 0);
    // A default given by the caller replaces the built-in 0, and asking for a missing key does not
    // store it.
    EXPECT_EQ(_prefs->GetInt("ScreenTime.Hours", 2), 2);
    EXPECT_EQ(_prefs->GetFloat("x", 1.5f), 1.5f);
    EXPECT_EQ(_prefs->GetString("Tavolin.Language", "fr"), "fr");
    EXPECT_EQ(_prefs->GetString("Tavolin.Language"), "");
}

TEST_P(PrefsOnBackend, ValuesKeepTheirExactContent) {
    using namespace std::string_literals;
    ASSERT_TRUE(_prefs->SetInt("max", INT_MAX));
    ASSERT_TRUE(_prefs->SetInt("min", INT_MIN));
    // 0.1 has no exact binary form, but a float widened to a double and narrowed again is
    // unchanged, so exact equality can be asked for.
    ASSERT_TRUE(_prefs->SetFloat("tenth", 0.1f));
    // The s suffix keeps the length, so the zero byte and "tail" belong to the value. A plain
    // literal would end at the zero.
    ASSERT_TRUE(_prefs->SetString("text", "Éveil \"quoted\" 'single'\0tail"s));
    ASSERT_TRUE(_prefs->SetString("digits", "0042"));
    ASSERT_TRUE(_prefs->SetString("empty", ""));
    EXPECT_EQ(_prefs->GetInt("max"), INT_MAX);
    EXPECT_EQ(_prefs->GetInt("min"), INT_MIN);
    EXPECT_EQ(_prefs->GetFloat("tenth"), 0.1f);
    EXPECT_EQ(_prefs->GetString("text"), "Éveil \"quoted\" 'single'\0tail"s);
    EXPECT_EQ(_prefs->GetString("digits"), "0042");  // text that looks like a number stays text
    // Reading the text as an int gives the default, not 42: a getter does not convert between
    // types.
    EXPECT_EQ(_prefs->GetInt("digits", -1), -1);
    EXPECT_TRUE(_prefs->HasKey("empty"));
    // An empty string is a stored value, so the default is not used.
    EXPECT_EQ(_prefs->GetString("empty", "default"), "");
}

TEST_P(PrefsOnBackend, SettingAnotherTypeReplacesTheValue) {
    ASSERT_TRUE(_prefs->SetInt("k", 7));
    ASSERT_TRUE(_prefs->SetString("k", "sept"));
    // A key holds one value of one type. Once text replaces the 7, neither numeric getter finds
    // anything.
    EXPECT_EQ(_prefs->GetInt("k", -1), -1);
    EXPECT_EQ(_prefs->GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(_prefs->GetString("k"), "sept");
    ASSERT_TRUE(_prefs->SetFloat("k", 2.5f));
    EXPECT_EQ(_prefs->GetString("k", "none"), "none");
    EXPECT_EQ(_prefs->GetInt("k", -1), -1);
    EXPECT_EQ(_prefs->GetFloat("k"), 2.5f);
    ASSERT_TRUE(_prefs->SetInt("k", 3));
    // Even between the number types nothing is converted: the int 3 is not read as 3.0.
    EXPECT_EQ(_prefs->GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(_prefs->GetInt("k"), 3);
}

TEST_P(PrefsOnBackend, KeysAreExactAndNeverInterpreted) {
    // Pasted into an SQL statement, this key would close the quoted text and delete every row.
    // GlobalEnabled is set first so that such a loss would show below.
    const std::string hostile = "UIMasks.x'); DELETE FROM prefs; --.Left";
    ASSERT_TRUE(_prefs->SetInt("UIMasks.GlobalEnabled", 1));
    ASSERT_TRUE(_prefs->SetInt(hostile, 1));
    // The percent sign is a wildcard for SQL's LIKE, which also ignores ASCII case by default. The
    // last two checks would fail if keys were looked up that way.
    ASSERT_TRUE(_prefs->SetString("%", "percent"));
    EXPECT_EQ(_prefs->GetInt(hostile), 1);
    EXPECT_EQ(_prefs->GetInt("UIMasks.GlobalEnabled"), 1);
    EXPECT_FALSE(_prefs->HasKey("uimasks.globalenabled"));
    EXPECT_FALSE(_prefs->HasKey("UIMasks.%"));
}

TEST_P(PrefsOnBackend, KeysStartingWithAPrefixMatchItLiterallyAndInOrder) {
    // The keys are set out of order and include near misses: one without the dot, one in lower
    // case, one shorter than the prefix and one with a percent sign.
    for (const char* key : {"UIMasks.youtube.com.Top", "UIMasks.GlobalEnabled", "UIMasksX", "uimasks.a.Top",
                            "UIMask", "UIMasks%.b", "Tavolin.Language"})
        ASSERT_TRUE(_prefs->SetInt(key, 1));
    // Sorted by bytes, 'G' comes before 'y', although the youtube key was set first.
    EXPECT_EQ(_prefs->KeysStartingWith("UIMasks."),
              (std::vector<std::string>{"UIMasks.GlobalEnabled", "UIMasks.youtube.com.Top"}));
    // As a wildcard the percent sign would also match "UIMasksX" and the dotted keys; taken
    // literally it matches one key.
    EXPECT_EQ(_prefs->KeysStartingWith("UIMasks%"), std::vector<std::string>{"UIMasks%.b"});
    EXPECT_TRUE(_prefs->KeysStartingWith("Nothing.").empty());
}

TEST_P(PrefsOnBackend, DeleteKeyRemovesOnlyThatKey) {
    ASSERT_TRUE(_prefs->SetInt("PinDoor.Bypass", 1));
    ASSERT_TRUE(_prefs->SetString("PinDoor.PIN", "hash"));
    ASSERT_TRUE(_prefs->DeleteKey("PinDoor.Bypass"));
    EXPECT_FALSE(_prefs->HasKey("PinDoor.Bypass"));
    EXPECT_EQ(_prefs->GetInt("PinDoor.Bypass", 9), 9);
    EXPECT_EQ(_prefs->GetString("PinDoor.PIN"), "hash");
    // Deleting a key that was never set counts as success, so callers need not check for it first.
    EXPECT_TRUE(_prefs->DeleteKey("never.set"));
}

TEST_P(PrefsOnBackend, DeleteAllEmptiesTheStoreWhichStaysUsable) {
    ASSERT_TRUE(_prefs->SetInt("a", 1));
    ASSERT_TRUE(_prefs->SetFloat("b", 2.0f));
    ASSERT_TRUE(_prefs->SetString("c", "3"));
    ASSERT_TRUE(_prefs->DeleteAll());
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(_prefs->HasKey(key)) << key;
    ASSERT_TRUE(_prefs->SetInt("a", 4));
    EXPECT_EQ(_prefs->GetInt("a"), 4);
    // Save succeeds on the memory backend too, where there is no file to write.
    EXPECT_TRUE(_prefs->Save());
}

TEST(PrefsFile, ValuesSurviveReopeningWithoutSave) {
    TempDir dir;
    auto file = dir / Prefs::FILE_NAME;
    {
        // The store goes out of scope without Save, so what is read after reopening was written by
        // the setters or on closing.
        auto prefs = Prefs::OpenFile(file);
        ASSERT_TRUE(prefs->SetInt("ScreenTime.RemainingSeconds", 3540));
        ASSERT_TRUE(prefs->SetFloat("f", -0.75f));
        ASSERT_TRUE(prefs->SetString("ScreenTime.LastResetDate", "2024-03-05"));
        ASSERT_TRUE(prefs->SetString("gone", "x"));
        ASSERT_TRUE(prefs->DeleteKey("gone"));
    }
    auto reopened = Prefs::OpenFile(file);
    EXPECT_EQ(reopened->GetInt("ScreenTime.RemainingSeconds"), 3540);
    EXPECT_EQ(reopened->GetFloat("f"), -0.75f);
    EXPECT_EQ(reopened->GetString("ScreenTime.LastResetDate"), "2024-03-05");
    EXPECT_FALSE(reopened->HasKey("gone"));
}

TEST(PrefsFile, MissingFoldersAreCreated) {
    TempDir dir;
    auto file = dir / "deep/er" / Prefs::FILE_NAME;
    // The store is a temporary that closes at the end of the statement, so the next line reads the
    // value from the file.
    ASSERT_TRUE(Prefs::OpenFile(file)->SetInt("k", 1));
    EXPECT_EQ(Prefs::OpenFile(file)->GetInt("k"), 1);
}

TEST(PrefsMemory, EachInMemoryStoreIsSeparate) {
    auto first = Prefs::InMemory();
    auto second = Prefs::InMemory();
    ASSERT_TRUE(first->SetInt("k", 1));
    EXPECT_FALSE(second->HasKey("k"));
}

TEST(PrefsInstance, SwappedInStoreServesInstanceAndDefaultLivesInPersistentFolder) {
    TempDir dir;
    // Set before the default store can be opened, so that Instance() uses the test's folder and
    // not the user's own.
    plat::DataFolders::SetPersistentOverride(dir.Path());
    // SetInstance hands back the store it replaces. It is kept here and put back at the end, so
    // later tests find the instance they had.
    auto original = Prefs::SetInstance(Prefs::InMemory());

    ASSERT_TRUE(Prefs::Instance().SetInt("UserPref.KioskEnabled", 1));
    EXPECT_EQ(Prefs::Instance().GetInt("UserPref.KioskEnabled"), 1);
    EXPECT_FALSE(plat::FileExists(dir / Prefs::FILE_NAME));

    auto memory = Prefs::SetInstance(nullptr);  // next use opens the default file
    // The replaced store now belongs to the test and still has its values.
    EXPECT_EQ(memory->GetInt("UserPref.KioskEnabled"), 1);
    ASSERT_TRUE(Prefs::Instance().SetString("Tavolin.Language", "fr"));
    EXPECT_TRUE(plat::FileExists(dir / Prefs::FILE_NAME));
    EXPECT_EQ(Prefs::OpenFile(dir / Prefs::FILE_NAME)->GetString("Tavolin.Language"), "fr");

    // The original goes back before the override is cleared and the folder is removed; the store
    // on the test's file is given up first.
    Prefs::SetInstance(std::move(original));
    plat::DataFolders::ClearOverrides();
}

namespace {

// Collects the keys the store announces while it lives.
struct HeardKeys {
    // Declared before id so that the list exists when the listener is registered. The listener
    // holds this object's address, so a HeardKeys must not be copied or moved.
    std::vector<std::string> keys;
    int id = Prefs::AddChangeListener([this](std::string_view key) { keys.emplace_back(key); });
    ~HeardKeys() { Prefs::RemoveChangeListener(id); }
};

}  // namespace

TEST_P(PrefsOnBackend, EveryChangeIsAnnouncedWithItsKeyAndAWholeStoreChangeWithNone) {
    // Makes the test's thread the main thread, so changes made here are announced at once, without
    // RunPending().
    eng::MainThread::BindToCurrentThread();
    HeardKeys heard;
    _prefs->SetInt("A", 1);
    _prefs->SetFloat("B", 2.5f);
    _prefs->SetString("C", "x");
    _prefs->DeleteKey("A");
    _prefs->DeleteAll();
    // Deleting "A" announces its key again, and DeleteAll sends one empty key instead of one
    // notice per removed value.
    EXPECT_EQ(heard.keys, (std::vector<std::string>{"A", "B", "C", "A", ""}));
    // Reads announce nothing.
    EXPECT_EQ(_prefs->GetInt("B"), 0);
    EXPECT_EQ(heard.keys.size(), 5u);
}

TEST_P(PrefsOnBackend, AChangeMadeOnAnotherThreadIsAnnouncedOnTheMainThreadAtItsNextRound) {
    eng::MainThread::BindToCurrentThread();
    // Drops work that earlier tests may have left queued, so RunPending() below delivers only this
    // test's notice.
    eng::MainThread::Clear();
    HeardKeys heard;
    // Joined at once, so the change is complete before the checks. The notice is still waiting,
    // while the value can already be read.
    std::thread([this] { _prefs->SetInt("FromWorker", 1); }).join();
    EXPECT_TRUE(heard.keys.empty());
    EXPECT_EQ(_prefs->GetInt("FromWorker"), 1);
    eng::MainThread::RunPending();
    EXPECT_EQ(heard.keys, std::vector<std::string>{"FromWorker"});
}

TEST_P(PrefsOnBackend, ReadsAreCountedAndARemovedListenerHearsNothing) {
    eng::MainThread::BindToCurrentThread();
    std::vector<std::string> keys;
    const int id = Prefs::AddChangeListener([&](std::string_view key) { keys.emplace_back(key); });
    Prefs::RemoveChangeListener(id);
    // The difference is compared, so the test does not depend on where the counter starts. SetInt
    // is not counted; the five reads after it are.
    const auto before = _prefs->ReadCount();
    _prefs->SetInt("K", 1);
    (void)_prefs->GetInt("K");
    (void)_prefs->GetFloat("K");
    (void)_prefs->GetString("K");
    (void)_prefs->HasKey("K");
    (void)_prefs->KeysStartingWith("K");
    EXPECT_EQ(_prefs->ReadCount() - before, 5u);
    EXPECT_TRUE(keys.empty());
}

TEST(PrefsInstance, InstallingAnotherStoreIsAnnouncedAsAWholeStoreChange) {
    eng::MainThread::BindToCurrentThread();
    HeardKeys heard;
    // Installing the memory store and then putting the previous one back are two changes, so two
    // empty keys are heard.
    auto previous = Prefs::SetInstance(Prefs::InMemory());
    Prefs::SetInstance(std::move(previous));
    EXPECT_EQ(heard.keys, (std::vector<std::string>{"", ""}));
}
