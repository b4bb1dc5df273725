// Tests of the catalogue service on a headless engine: start-up loading, seeding, repair, saving,
// events and the single kept-across-scenes instance.
#include <fstream>

#include <gtest/gtest.h>

#include "ChannelsManagerFixture.h"
#include "catalogue/ChannelsDbFiles.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "support/servers/NginxServer.h"

namespace {

// Runs the real service against files in temporary folders and checks what it holds in memory,
// what it writes back and what it logs. A test usually writes the base and user lists first,
// because the service reads them as it starts, and then starts it and waits until it is ready.
// After a reload the test has to wait again before it looks at the lists. Saved files are read
// back with the service's own reader, or as raw bytes where the byte-order mark matters.
const std::string BOM = "\xEF\xBB\xBF";

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, so the byte-order mark and line ends can be
    // compared exactly.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using ChannelsManagerTest = ChannelsManagerFixture;

TEST_F(ChannelsManagerTest, StartUpComposesBaseAndUserListsAndRaisesReadyOnce) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}, {"B", "B"}, {"C", "C"}}));
    // The user's `b` replaces the base list's `B` in its place, since ids match without regard to
    // case, and the new `D` goes to the end. The byte-order mark in front must not stop the file
    // from being read.
    persistent.Write("channels_user.json", BOM + ListJson({{"b", "B edited"}, {"D", "D"}}));
    int readyEvents = 0;
    auto* manager = StartManager([&](ChannelsManager& m) {
        // The listener is added before the service's first frame, so it cannot miss the first
        // event.
        m.OnDatabaseReady.AddListener([&] { ++readyEvents; });
        EXPECT_FALSE(m.IsReady());
    });

    EXPECT_EQ(Names(manager->GetAll(false)), (std::vector<std::string>{"A", "B edited", "C", "D"}));
    EXPECT_EQ(readyEvents, 1);
    EXPECT_TRUE(manager->IsUserChannel("B"));
    EXPECT_TRUE(
        engine.log().Contains("[Channels] Loading user DB: " + (persistent / "channels_user.json").string()));
    EXPECT_TRUE(std::filesystem::is_directory(persistent / "Channels/ImagesCache"));

    manager->ForceReload();
    // A reload makes the service not ready at once. The lists come back some frames later, with a
    // second ready event, so callers must wait again.
    EXPECT_FALSE(manager->IsReady());
    EXPECT_TRUE(engine.RunUntil([&] { return manager->IsReady(); }));
    EXPECT_EQ(readyEvents, 2);
}

TEST_F(ChannelsManagerTest, ATooShortUserFileIsReplacedByTheListInMemory) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
    // These two bytes are valid JSON but too short to count as a user list. The service writes its
    // own list over them, which is empty here as no user channel was loaded.
    auto userFile = persistent.Write("channels_user.json", "{}");
    StartManager();
    std::string text = ReadFile(userFile);
    EXPECT_TRUE(text.starts_with(BOM + "{"));
    EXPECT_TRUE(ChannelsDbFiles::ReadDb(userFile, "user", false).channels.empty());
    EXPECT_TRUE(engine.log().Contains("[Channels] Created empty user DB: " + userFile.string()));
}

TEST_F(ChannelsManagerTest, NoUserFileIsWrittenWhenCreatingOneIsOff) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
    StartManager([](ChannelsManager& m) { m.createEmptyUserIfMissing = false; });
    EXPECT_FALSE(std::filesystem::exists(persistent / "channels_user.json"));
}

TEST_F(ChannelsManagerTest, ADamagedUserFileGivesAnEmptyListThatTheNextSaveReplaces) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}, {"B", "B"}}));
    // The text breaks off in the middle of a channel, so none of it can be used. That costs one
    // logged error, while the base list still loads.
    auto userFile = persistent.Write("channels_user.json", R"({"channels": [{"id": "A", "userPref": )");
    auto* manager = StartManager();
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Error), 1u);
    EXPECT_EQ(Names(manager->GetAll(false)), (std::vector<std::string>{"A", "B"}));

    // This change makes the service save. The file then holds `B` alone, as the user list was
    // empty after the failed load and the damaged entry for `A` was never taken in.
    manager->SetUserPref("B", 3);
    auto saved = ChannelsDbFiles::ReadDb(userFile, "user", false);
    ASSERT_EQ(saved.channels.size(), 1u);
    EXPECT_EQ(saved.channels[0]->id, "B");
    EXPECT_EQ(saved.channels[0]->userPref, 3);
}

TEST_F(ChannelsManagerTest, TheUserListIsClampedAndRepairedOnLoadAndSavedWhenRepaired) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
    // Each entry needs another repair. The preference 9 comes down to 4 and -1 goes up to 1. `zoo`
    // clashes with `Zoo` when case is ignored and becomes `zoo-2`. The empty id is built from the
    // name in lower case, with hyphens for spaces and without the accented letter. The folders in
    // the local image path get their proper capitals.
    auto userFile = persistent.Write("channels_user.json", R"({"channels": [
        {"id": "Zoo", "name": "Zoo", "userPref": 9}, {"id": "zoo", "name": "Zoo 2"},
        {"id": "", "name": "Mon Dessin Animé", "userPref": -1},
        {"id": "x", "name": "X", "image": {"src": "local://channels/images/x.png"}}]})");
    auto* manager = StartManager([](ChannelsManager& m) { m.logVerbose = false; });

    EXPECT_EQ(manager->GetById("Zoo")->userPref, 4);
    EXPECT_NE(manager->GetById("zoo-2"), nullptr);
    EXPECT_EQ(manager->GetById("mon-dessin-anim")->userPref, 1);
    // Reading the file again shows that the repairs were saved during start-up, as the test itself
    // changes nothing.
    auto saved = ChannelsDbFiles::ReadDb(userFile, "user", false);
    ASSERT_EQ(saved.channels.size(), 4u);
    EXPECT_EQ(saved.channels[1]->id, "zoo-2");
    EXPECT_EQ(saved.channels[2]->id, "mon-dessin-anim");
    EXPECT_EQ(saved.channels[3]->image.src, "local://Channels/Images/x.png");
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Info), 0u) << "informational lines follow logVerbose";
}

TEST_F(ChannelsManagerTest, AMissingBaseListIsSeededFromTheReadOnlyFolder) {
    // The source already begins with a byte-order mark. The copy must not gain a second one, so
    // the check below wants the opening brace right after the first.
    readOnly.Write("BaseContent.json", BOM + ListJson({{"A", "A"}, {"B", "B"}}));
    auto* manager = StartManager();
    EXPECT_EQ(Names(manager->GetAll(false)), (std::vector<std::string>{"A", "B"}));
    std::string seeded = ReadFile(persistent / "BaseContent.json");
    EXPECT_TRUE(seeded.starts_with(BOM + "{")) << "written with one byte-order mark";
    // Seeding also sets this preference. It stays unset when no base list could be found, as the
    // next test shows.
    EXPECT_EQ(plat::Prefs::Instance().GetInt(ChannelsManager::PP_FORCE_FULL_DL), 1);

    // A list with other content shows which one was used: a second seeding would bring back `A`
    // and `B` in place of `C`.
    persistent.Write("BaseContent.json", ListJson({{"C", "C"}}));  // present now: not seeded again
    manager->ForceReload();
    EXPECT_TRUE(engine.RunUntil([&] { return manager->IsReady(); }));
    EXPECT_EQ(Names(manager->GetAll(false)), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(engine.log().Contains("[Channels/Seed] Persistent BaseContent already present: " +
                                      (persistent / "BaseContent.json").string()));
}

TEST_F(ChannelsManagerTest, WithoutAnyBaseListTheServiceRunsOnTheUserList) {
    persistent.Write("channels_user.json", ListJson({{"D", "D"}}));
    // With this source off and no base file in the persistent folder, the service has only the
    // user's channels. It must still become ready, with a single warning and without writing a
    // base file.
    auto* manager = StartManager([](ChannelsManager& m) { m.seedFromReadOnlyDataIfMissing = false; });
    EXPECT_EQ(Names(manager->GetAll(false)), (std::vector<std::string>{"D"}));
    EXPECT_FALSE(std::filesystem::exists(persistent / "BaseContent.json"));
    EXPECT_FALSE(plat::Prefs::Instance().HasKey(ChannelsManager::PP_FORCE_FULL_DL));
    auto warnings = engine.log().Texts(eng::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("[Channels/Seed] No BaseContent found")) << warnings[0];
}

TEST_F(ChannelsManagerTest, TheBaseListIsSeededOverHttpWhenTheReadOnlyFolderHasNone) {
    testing_support::NginxServer server;
    server.WriteFile("TavolinContent/BaseContent.json", ListJson({{"H", "Http"}}));
    // The read-only folder is empty, so that request fails first and is logged, and only then does
    // the service turn to this address.
    auto* manager = StartManager(
        [&](ChannelsManager& m) { m.remoteBaseJsonUrl = server.Url("TavolinContent/BaseContent.json"); });
    EXPECT_EQ(Names(manager->GetAll(false)), (std::vector<std::string>{"Http"}));
    EXPECT_TRUE(engine.log().ContainsSubstring("[Channels/Seed] Read-only data request failed: "));
    EXPECT_TRUE(engine.log().ContainsSubstring("[Channels/Seed] Seeded from HTTP -> "));
    EXPECT_EQ(plat::Prefs::Instance().GetInt(ChannelsManager::PP_FORCE_FULL_DL), 1);
}

TEST_F(ChannelsManagerTest, SetUserPrefRaisesItsEventOnlyForAChange) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
    auto* manager = StartManager();
    int changes = 0;
    manager->OnUserPrefsChanged.AddListener([&] { ++changes; });
    // The id is found in spite of its case and 7 is cut to 4. The log line shows the id as the
    // caller wrote it, with the value that was stored.
    manager->SetUserPref("a", 7);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(engine.log().Contains("[Channels] userPref(a) = 4"));
    // The stored value is already 4 and the next call names an unknown channel. Neither changes
    // anything, so the count stays at 1.
    manager->SetUserPref("A", 4);
    manager->SetUserPref("missing", 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ChannelsManagerTest, ResetUserDbDeletesTheFileAndWritesTheListInMemoryBack) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
    auto userFile = persistent.Write("channels_user.json", ListJson({{"D", "D"}}));
    auto* manager = StartManager();
    // Deleting the file does not empty the list in memory, which is written out again before the
    // reload. That is why `D` is still there afterwards: this call does not clear the user's
    // channels.
    manager->ResetUserDbAndReload();
    EXPECT_TRUE(engine.RunUntil([&] { return manager->IsReady(); }));
    EXPECT_EQ(ChannelsDbFiles::ReadDb(userFile, "user", false).channels.size(), 1u);
    EXPECT_EQ(Names(manager->GetAll(false)), (std::vector<std::string>{"A", "D"}));
}

TEST_F(ChannelsManagerTest, TheUserListIsSavedWhenTheAppPausesOrQuitsOnlyWhenItHoldsChannels) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
    auto userFile = persistent / "channels_user.json";
    StartManager();
    // With the file gone, a save shows itself by the file coming back. Only a base channel is
    // loaded here, so the user list is empty and the pause must not write one.
    std::filesystem::remove(userFile);
    eng::Engine::BroadcastApplicationPause(true);
    EXPECT_FALSE(std::filesystem::exists(userFile));

    persistent.Write("channels_user.json", ListJson({{"D", "D"}}));
    // The reload takes `D` into the user list, so the next pause has something to save.
    ChannelsManager::Instance()->ForceReload();
    EXPECT_TRUE(engine.RunUntil([] { return ChannelsManager::Instance()->IsReady(); }));
    std::filesystem::remove(userFile);
    eng::Engine::BroadcastApplicationPause(true);
    EXPECT_EQ(ChannelsDbFiles::ReadDb(userFile, "user", false).channels.size(), 1u);

    // Removed once more, so that the file found below can only come from the save made on
    // destruction.
    std::filesystem::remove(userFile);
    eng::DestroyImmediate(ChannelsManager::Instance()->GameObject());  // the app quits
    EXPECT_EQ(ChannelsDbFiles::ReadDb(userFile, "user", false).channels.size(), 1u);
    EXPECT_EQ(ChannelsManager::Instance(), nullptr);
}

TEST_F(ChannelsManagerTest, OneInstanceLivesAcrossScenesAndALaterCopyDestroysItself) {
    persistent.Write("BaseContent.json", ListJson({{"A", "A"}}));
    auto* first = StartManager();
    ASSERT_EQ(ChannelsManager::Instance(), first);

    engine.LoadScene("Other", [](eng::Scene&) {});
    // The second component finds an instance already in place and removes itself. The frames that
    // follow give it time to do so before the instances are counted.
    eng::SceneObject::Create("Channels again")->AddComponent<ChannelsManager>();
    engine.RunFrames(3);
    EXPECT_EQ(ChannelsManager::Instance(), first);
    EXPECT_EQ(eng::FindObjectsOfType<ChannelsManager>(true), std::vector<ChannelsManager*>{first});
    EXPECT_EQ(Names(first->GetAll(false)), (std::vector<std::string>{"A"}));
}

}  // namespace
