// The parent's list carried in one file: what the export holds (and never holds), the import's merge and
// its counts, and files refused without anything changed — damaged, hostile or too big.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelListImportJournal.h"
#include "catalogue/ChannelListTransfer.h"
#include "catalogue/ChannelsManager.h"
#include "platform/crypto/Base64.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"
#include "support/KillDuringWrite.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

using Transfer = ChannelListTransfer;
using testing_support::TempDir;

namespace {

// Carries a parent's channel list from one data folder to another through an export file and
// checks what arrives. Tests fill the source folder, export to a file outside it, switch the
// shared folder and preferences to a target, then plan and apply the import there. Planning reads
// the file and reports counts or an error; applying writes the pictures, masks and list. The last
// tests stop these writes part-way in a child process and check what is left on disk.
const std::string USER_LIST = R"({"version": 1, "channels": [
  {"id": "zoo", "name": "Zoo", "url": "https://example.org/zoo", "image": {"src": "local://Channels/Images/UserCaptures/zoo.jpg"}, "userPref": 3},
  {"id": "Alpha", "name": "Alpha", "url": "https://www.youtube.com/@alpha", "enabled": false}
]})";
// The base "alpha" differs from the user's "Alpha" in case alone, so the two count as one channel.
// This is why an import into a folder without a user list still reports one replacement.
const std::string BASE_LIST = R"({"version": 1, "channels": [
  {"id": "alpha", "name": "Alpha", "url": "https://www.youtube.com/@alpha"},
  {"id": "beta", "name": "Beta", "url": "https://vimeo.com/beta"}
]})";
// The first bytes are not valid UTF-8, so the picture cannot stand in JSON as plain text and has
// to travel as Base64.
const std::string PICTURE = std::string("\xFF\xD8\xFF\xE0 a captured thumbnail", 24);

class ChannelListTransferTest : public ::testing::Test {
protected:
    // The base list sits in the read-only folder, which stays the same for every data folder a
    // test switches to. Tests begin on the source.
    ChannelListTransferTest() {
        singletons.UseReadOnlyFolder(readOnly.Path());
        readOnly.Write(ChannelsManager::DEFAULT_BASE_JSON, BASE_LIST);
        UseDataFolder(source);
    }
    // A data folder of its own, with its own preferences, as on another device.
    void UseDataFolder(const TempDir& folder) {
        // Folder and preferences change together; otherwise masks written for one device would be
        // seen on the other. A Prefs reference taken before the switch belongs to the earlier
        // store, so fetch Instance() again afterwards.
        singletons.UsePersistentFolder(folder.Path());
        singletons.UsePrefsFile(folder / plat::Prefs::FILE_NAME);
    }
    void FillSource() {
        source.Write(ChannelsManager::DEFAULT_USER_JSON, USER_LIST);
        source.Write("Channels/Images/UserCaptures/zoo.jpg", PICTURE);
        plat::Prefs& prefs = plat::Prefs::Instance();
        prefs.SetInt("UIMasks.youtube.com.Top", 1);
        // A stored 0 is a choice of its own and has to travel just like a 1.
        prefs.SetInt("UIMasks.youtube.com.Right", 0);
        // This key and the PIN below are there to be left out: one is a global switch rather than
        // a site's mask, the other a secret.
        prefs.SetInt("UIMasks.GlobalEnabled", 0);
        prefs.SetString("PinDoor.PIN", "pbkdf2-sha256$20000$4$c2FsdA==$aGFzaA==");
    }
    // Fills and exports the source, so call it while the source is still the current data folder,
    // before any UseDataFolder(target). The file stays at `exported` for the import.
    std::string ExportFromSource() {
        FillSource();
        std::string error;
        EXPECT_TRUE(Transfer::Export(exported, error)) << error;
        return *plat::ReadAllText(exported);
    }

    TempDir readOnly;
    TempDir source;
    TempDir target;
    // Holds the files carried between devices, apart from both data folders, so that an import
    // cannot find its pictures by looking beside the file.
    TempDir outside;
    std::filesystem::path exported = outside / "tavolin-chaines.json";
    testing_support::ScopedSingletons singletons;  // gone before the folders
};

TEST_F(ChannelListTransferTest, TheExportHoldsTheListMasksAndPicturesButNoPin) {
    auto json = nlohmann::json::parse(ExportFromSource());
    EXPECT_EQ(json["format"], "tavolin-channels");
    // Two and not three or four: the base list's channels are not exported, just the user's own,
    // in the order of the user's file.
    ASSERT_EQ(json["channels"].size(), 2u);
    EXPECT_EQ(json["channels"][0]["userPref"], 3);
    EXPECT_EQ(json["channels"][1]["enabled"], false);
    // "UIMasks.youtube.com.Top" becomes the site "youtube.com" with the side "Top": the site keeps
    // its own dot. Comparing parsed JSON makes the order of the sides irrelevant.
    EXPECT_EQ(json["masks"], nlohmann::json::parse(R"({"youtube.com": {"Right": 0, "Top": 1}})"));
    ASSERT_EQ(json["pictures"].size(), 1u);
    EXPECT_EQ(json["pictures"][0]["name"], "Channels/Images/UserCaptures/zoo.jpg");
    EXPECT_EQ(json["pictures"][0]["data"], plat::Base64Encode(PICTURE));
    // Searches the whole text, so a secret would be found under whatever key or nesting it had
    // slipped in.
    std::string text = json.dump();
    for (const char* secret : {"PinDoor", "pbkdf2", "GlobalEnabled"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(ChannelListTransferTest, AnImportIntoAnEmptyFolderBringsTheSameListPicturesAndMasks) {
    ExportFromSource();
    UseDataFolder(target);
    std::string error;
    auto plan = Transfer::PlanImport(exported, error);
    // Stops the test here because the lines below read through the plan, which is empty when the
    // file is refused.
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->added, 1);
    EXPECT_EQ(plan->replaced, 1) << "Alpha hides a base channel";
    EXPECT_EQ(Transfer::Summary(*plan), "1 chaîne ajoutée, 1 remplacée");
    ASSERT_TRUE(Transfer::Apply(*plan, error)) << error;

    EXPECT_EQ(plat::ReadAllText(target / "Channels/Images/UserCaptures/zoo.jpg"), PICTURE);
    plat::Prefs& prefs = plat::Prefs::Instance();
    // The default of -1 tells a missing key from a stored value; with a default of 0 the check on
    // "Right" would pass even if nothing had been imported.
    EXPECT_EQ(prefs.GetInt("UIMasks.youtube.com.Top", -1), 1);
    EXPECT_EQ(prefs.GetInt("UIMasks.youtube.com.Right", -1), 0);
    EXPECT_FALSE(prefs.HasKey("PinDoor.PIN"));
    // Reads back from the current data folder, by now the target, so these checks see what the
    // import stored and not the plan.
    auto imported = Transfer::Gather();
    ASSERT_EQ(imported.userDb.channels.size(), 2u);
    EXPECT_EQ(imported.userDb.channels[0]->userPref, 3);
    EXPECT_FALSE(imported.userDb.channels[1]->enabled);
}

TEST_F(ChannelListTransferTest, TheImportedChannelWinsOverTheSameIdWhatEverItsCase) {
    ExportFromSource();
    UseDataFolder(target);
    target.Write(ChannelsManager::DEFAULT_USER_JSON, R"({"version": 1, "channels": [
      {"id": "ZOO", "name": "Old zoo", "url": "https://example.org/old"},
      {"id": "mine", "name": "Mine", "url": "https://example.org/mine"}]})");
    std::string error;
    auto plan = Transfer::PlanImport(exported, error);
    ASSERT_TRUE(plan) << error;
    // "zoo" replaces the target's "ZOO" and "Alpha" replaces the base list's "alpha", which makes
    // two replaced and none added. The French wording keeps the singular for 0.
    EXPECT_EQ(Transfer::Summary(*plan), "0 chaîne ajoutée, 2 remplacées");
    ASSERT_TRUE(Transfer::Apply(*plan, error)) << error;
    std::vector<std::string> names;
    for (const auto& item : Transfer::Gather().userDb.channels) names.push_back(item->name);
    // The replaced "ZOO" gives up its first place: channels that stay come first, then the
    // imported ones in the order of the file.
    EXPECT_EQ(names, (std::vector<std::string>{"Mine", "Zoo", "Alpha"}));
}

// Each file is refused with an error naming what is wrong, and the target keeps exactly what it had.
TEST_F(ChannelListTransferTest, DamagedOrHostileFilesAreRefusedWithNothingChanged) {
    const std::string good = ExportFromSource();
    // Each edit starts from a fresh copy of a valid export and changes one thing, so a refusal can
    // be put down to that change.
    auto edited = [&good](const std::function<void(nlohmann::json&)>& edit) {
        auto json = nlohmann::json::parse(good);
        edit(json);
        return json.dump();
    };
    // The 100 << 20 letters of picture data push the file as a whole over the size limit, so the
    // expected error speaks of the file and not of the picture.
    const std::string hugePicture =
        R"({"format": "tavolin-channels", "version": 1, "channels": [], "pictures": [{"name": "Channels/Images/big.jpg", "data": ")" +
        std::string(100u << 20, 'A') + R"("}]})";
    struct Case {
        const char* name;
        std::string file;
        // Just the beginning of the expected message; the importer may add details after it.
        std::string error;
    };
    // For the "12 MB picture", 16 << 20 Base64 letters stand for 12 << 20 bytes, as four letters
    // carry three bytes. That file passes the limit for whole files and is refused for its
    // picture.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "Fichier illisible : ce n'est pas un export complet"},
        {"not an export", R"({"version": 1, "channels": []})",
         "Ce fichier n'est pas un export de chaînes Tavolin"},
        {"wrong type", edited([](auto& j) { j["channels"][0]["userPref"] = "beaucoup"; }),
         "Chaîne « zoo » : type incorrect"},
        {"blank name", edited([](auto& j) { j["channels"][1]["name"] = " "; }),
         "Chaîne « Alpha » : nom manquant"},
        {"script address", edited([](auto& j) { j["channels"][0]["url"] = "javascript:alert(1)"; }),
         "Chaîne « zoo » : adresse web invalide"},
        {"same id twice", edited([](auto& j) { j["channels"][1]["id"] = "ZOO"; }),
         "Chaîne « ZOO » : identifiant en double"},
        {"picture outside its folder",
         edited([](auto& j) { j["pictures"][0]["name"] = "Channels/Images/../../prefs.sqlite3"; }),
         "Image « Channels/Images/../../prefs.sqlite3 » : nom de fichier refusé"},
        {"absolute picture", edited([](auto& j) { j["pictures"][0]["name"] = "/etc/passwd"; }),
         "Image « /etc/passwd » : nom de fichier refusé"},
        {"picture named as the captures folder",
         edited([](auto& j) { j["pictures"][0]["name"] = "Channels/Images/UserCaptures/."; }),
         "Image « Channels/Images/UserCaptures/. » : nom de fichier refusé"},
        {"picture named as a folder", edited([](auto& j) { j["pictures"][0]["name"] = "Channels/Images/x/"; }),
         "Image « Channels/Images/x/ » : nom de fichier refusé"},
        {"same picture twice", edited([](auto& j) { j["pictures"].push_back(j["pictures"][0]); }),
         "Image « Channels/Images/UserCaptures/zoo.jpg » : en double"},
        {"picture from a file path",
         edited([](auto& j) { j["channels"][0]["image"]["src"] = "file:///etc/passwd"; }),
         "Chaîne « zoo » : image refusée"},
        {"mask on a path", edited([](auto& j) { j["masks"]["a/b"] = {{"Top", 1}}; }), "Masque « a/b » : refusé"},
        {"mask on white space", edited([](auto& j) { j["masks"]["a b"] = {{"Top", 1}}; }),
         "Masque « a b » : refusé"},
        {"image source outside",
         edited([](auto& j) { j["channels"][0]["image"]["src"] = "local://../../x.png"; }),
         "Chaîne « zoo » : image refusée"},
        {"picture not base64", edited([](auto& j) { j["pictures"][0]["data"] = "%%%"; }),
         "Image « Channels/Images/UserCaptures/zoo.jpg » : données illisibles"},
        {"unknown mask side", edited([](auto& j) { j["masks"]["youtube.com"]["Middle"] = 1; }),
         "Masque « youtube.com » : refusé"},
        {"12 MB picture", edited([](auto& j) { j["pictures"][0]["data"] = std::string(16u << 20, 'A'); }),
         "Image « Channels/Images/UserCaptures/zoo.jpg » : trop grande"},
        {"100 MB picture", hugePicture, "Fichier refusé : trop grand"},
    };
    // Switched after the valid export was made from the source; from here on the refused files
    // meet the target's own list and masks.
    UseDataFolder(target);
    const std::string before =
        R"({"version": 1, "channels": [{"id": "mine", "name": "Mine", "url": "https://example.org/mine"}]})";
    target.Write(ChannelsManager::DEFAULT_USER_JSON, before);
    // The export carries 1 for this side, so a mask let through from a refused file would show as
    // a change from 0.
    plat::Prefs::Instance().SetInt("UIMasks.youtube.com.Top", 0);
    for (const Case& c : cases) {
        auto file = outside.Write("hostile.json", c.file);
        std::string error;
        EXPECT_FALSE(Transfer::PlanImport(file, error)) << c.name;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
        // Compares the text byte for byte, so even rewriting the same channels in another layout
        // would count as a change.
        EXPECT_EQ(plat::ReadAllText(target / ChannelsManager::DEFAULT_USER_JSON), before) << c.name;
        // The target starts without this folder, so its absence shows that no picture was written,
        // not even for files whose fault lies elsewhere.
        EXPECT_FALSE(std::filesystem::exists(target / "Channels")) << c.name;
        EXPECT_EQ(plat::Prefs::Instance().GetInt("UIMasks.youtube.com.Top"), 0) << c.name;
    }
}

// Imported pictures go to the captures folder under names of their own: the device's own capture of the
// same name and a content-server thumbnail stay as they are, and importing the file again adds nothing.
TEST_F(ChannelListTransferTest, ImportedPicturesNeverReplaceAnotherFile) {
    // The picture contents all differ, so reading a file back tells which side it came from.
    const std::string ownCapture = "the device's own capture";
    const std::string serverThumbnail = "the content server's thumbnail";
    source.Write(ChannelsManager::DEFAULT_USER_JSON, R"({"version": 1, "channels": [
      {"id": "zoo", "name": "Zoo", "url": "https://example.org/zoo", "image": {"src": "local://Channels/Images/UserCaptures/zoo.jpg"}},
      {"id": "pbs", "name": "PBS", "url": "https://pbskids.org", "image": {"src": "local://channels/images/pbs_kids.png"}}]})");
    source.Write("Channels/Images/UserCaptures/zoo.jpg", PICTURE);
    // The list names this picture with "channels/images" in lower case while the file lies under
    // "Channels/Images"; the export has to find it all the same.
    source.Write("Channels/Images/pbs_kids.png", "an edited thumbnail");
    std::string error;
    ASSERT_TRUE(Transfer::Export(exported, error)) << error;

    UseDataFolder(target);
    target.Write(ChannelsManager::DEFAULT_USER_JSON, R"({"version": 1, "channels": [
      {"id": "mine", "name": "Mine", "url": "https://example.org/mine", "image": {"src": "local://Channels/Images/UserCaptures/zoo.jpg"}}]})");
    target.Write("Channels/Images/UserCaptures/zoo.jpg", ownCapture);
    target.Write("Channels/Images/pbs_kids.png", serverThumbnail);
    // Plans anew on each call, so the second import sees the files the first one wrote. A failed
    // ASSERT leaves the lambda, not the test.
    auto importOnce = [&] {
        auto plan = Transfer::PlanImport(exported, error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(Transfer::Apply(*plan, error)) << error;
    };
    importOnce();
    EXPECT_EQ(plat::ReadAllText(target / "Channels/Images/UserCaptures/zoo.jpg"), ownCapture);
    EXPECT_EQ(plat::ReadAllText(target / "Channels/Images/pbs_kids.png"), serverThumbnail);
    std::map<std::string, std::string> sources;
    for (const auto& item : Transfer::Gather().userDb.channels) sources[item->id] = item->image.src;
    EXPECT_EQ(sources["mine"], "local://Channels/Images/UserCaptures/zoo.jpg");
    // The name zoo.jpg is taken by a picture with other contents, so the import adds "-2" and
    // points the channel at the new file.
    EXPECT_EQ(sources["zoo"], "local://Channels/Images/UserCaptures/zoo-2.jpg");
    // The server's thumbnail lies in the parent folder, so its name is still free in the captures
    // folder and needs no number.
    EXPECT_EQ(sources["pbs"], "local://Channels/Images/UserCaptures/pbs_kids.png");
    EXPECT_EQ(plat::ReadAllText(target / "Channels/Images/UserCaptures/zoo-2.jpg"), PICTURE);
    EXPECT_EQ(plat::ReadAllText(target / "Channels/Images/UserCaptures/pbs_kids.png"), "an edited thumbnail");

    importOnce();
    // The three are the device's zoo.jpg, the imported zoo-2.jpg and pbs_kids.png. An import that
    // did not recognise its earlier copies would add more files here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target / "Channels/Images/UserCaptures"),
                            std::filesystem::directory_iterator()),
              3)
        << "the same pictures are found again";
    // A finished import clears both its staging folder and its journal; a journal left behind
    // would make the next start take the import for an interrupted one.
    EXPECT_FALSE(std::filesystem::exists(target / ChannelListImportJournal::STAGING_FOLDER));
    EXPECT_FALSE(std::filesystem::exists(target / ChannelListImportJournal::JOURNAL_FILE));
}

// The parent's state on the device after an interrupted import: the list and the covered sides.
struct ImportState {
    std::string list;
    std::map<std::string, int> masks;
    // Compares list and masks together, so a new list with old masks equals neither the state
    // before nor the state after.
    bool operator==(const ImportState&) const = default;
};

// Opens the preferences file afresh instead of asking the shared instance, so the state is what
// has reached the disk. A missing list reads as empty text.
ImportState StateOf(const TempDir& folder) {
    auto prefs = plat::Prefs::OpenFile(folder / plat::Prefs::FILE_NAME);
    ImportState state{plat::ReadAllText(folder / ChannelsManager::DEFAULT_USER_JSON).value_or(""), {}};
    for (const auto& key : prefs->KeysStartingWith("UIMasks.")) state.masks[key] = prefs->GetInt(key);
    return state;
}

// Killed at every stage of its writes (pictures staged, the journal, the covered sides' transaction),
// the import leaves either the list before it or, once the next start has finished it, the whole
// import; and a later import of the same file applies.
TEST_F(ChannelListTransferTest, AnImportKilledAnywhereEndsAllOrNothingAndAppliesAgain) {
    nlohmann::json file = nlohmann::json::parse(ExportFromSource());
    // The many masks and the larger picture below give the import enough to write for the byte
    // limits to stop it at different stages.
    for (int i = 0; i < 3000; ++i) file["masks"]["site-" + std::to_string(i) + ".example.org"] = {{"Left", 1}};
    file["pictures"][0]["data"] = plat::Base64Encode(std::vector<std::uint8_t>(40000, 7));
    outside.Write("big.json", file.dump());
    UseDataFolder(target);
    target.Write(ChannelsManager::DEFAULT_USER_JSON,
                 R"({"version": 1, "channels": [{"id": "mine", "name": "Mine", "url": "https://example.org/mine"}]})");
    plat::Prefs::Instance().SetInt("UIMasks.youtube.com.Top", 0);
    // Both reference states start from the same list and the same mask; this one is taken before
    // any import.
    const ImportState before = StateOf(target);

    // Works on whichever data folder is current, so the same steps serve the uninterrupted import,
    // the one in the child and the later retry.
    auto importFile = [this] {
        std::string error;
        auto plan = Transfer::PlanImport(outside / "big.json", error);
        ASSERT_TRUE(plan) << error;
        ASSERT_TRUE(Transfer::Apply(*plan, error)) << error;
    };
    // An import left to finish in a folder that starts out like the target gives the state a whole
    // import must match.
    TempDir complete;
    UseDataFolder(complete);
    complete.Write(ChannelsManager::DEFAULT_USER_JSON, *plat::ReadAllText(target / ChannelsManager::DEFAULT_USER_JSON));
    plat::Prefs::Instance().SetInt("UIMasks.youtube.com.Top", 0);
    importFile();
    ImportState after = StateOf(complete);

    std::set<std::string> ends;
    for (std::uint64_t limit : {1000u, 30000u, 100000u, 250000u, 600000u, 2000000u}) {
        SCOPED_TRACE("killed past " + std::to_string(limit) + " bytes");
        TempDir attempt;
        // Each limit gets its own copy, preferences file included. The target is not imported
        // into, so what one attempt leaves cannot affect the next.
        std::filesystem::copy(target.Path(), attempt.Path(), std::filesystem::copy_options::recursive);
        // The child opens its own store: the parent's writer thread does not exist after the fork, so
        // a write handed to it would wait for ever; none runs while the process forks.
        singletons.UsePrefs(nullptr);
        // The lambda runs in the child, so its switch of folder and store is lost to this process;
        // the attempt's files and the way the child ended are what come back.
        auto end = testing_support::RunKilledPastBytes(limit, [&] {
            UseDataFolder(attempt);
            importFile();
        });
        ASSERT_NE(end, testing_support::WriteEnd::Failed);
        // Plays the next start of the app: the folder is opened again, and the interrupted import
        // is either completed or cleared away.
        UseDataFolder(attempt);
        Transfer::FinishInterruptedImport();
        // Lets go of the shared store so that StateOf reads the attempt's file on its own.
        singletons.UsePrefs(nullptr);
        ImportState state = StateOf(attempt);
        // The list's own stamp differs from one write to the next.
        auto unstamped = [](ImportState s) {
            // Parsing from the first brace and dumping again evens out spacing and key order, so
            // two lists compare by content. Erasing the stamp does nothing on a list without one,
            // such as the one written by hand above.
            auto json = nlohmann::json::parse(s.list.substr(s.list.find('{')));
            json.erase("lastUpdatedUtc");
            s.list = json.dump();
            return s;
        };
        const bool untouched = unstamped(state) == unstamped(before);
        const bool whole = unstamped(state) == unstamped(after);
        // The masks are part of both comparisons, so an import that stored its list but not its
        // covered sides fails here.
        EXPECT_TRUE(untouched || whole);
        // A child that was killed counts as "nothing" if the old state is back, and as "finished
        // at start" if FinishInterruptedImport completed the work.
        ends.insert(end == testing_support::WriteEnd::Finished ? "finished" : untouched ? "nothing" : "finished at start");
        EXPECT_FALSE(std::filesystem::exists(attempt / ChannelListImportJournal::STAGING_FOLDER));
        EXPECT_FALSE(std::filesystem::exists(attempt / ChannelListImportJournal::JOURNAL_FILE));

        // The store was dropped above, so the folder is opened again. From the old state or from
        // the whole import, applying the file must end in the same place.
        UseDataFolder(attempt);
        importFile();
        singletons.UsePrefs(nullptr);
        EXPECT_EQ(unstamped(StateOf(attempt)), unstamped(after)) << "the next try applies";
    }
    // All three endings have to occur, or the limits have missed a stage. If the import comes to
    // write more or fewer bytes, the limits in the loop may have to move with it.
    EXPECT_EQ(ends, (std::set<std::string>{"nothing", "finished at start", "finished"}));
}

TEST_F(ChannelListTransferTest, AKillWhileExportingLeavesTheEarlierExportWhole) {
    const std::string earlier = ExportFromSource();
    // As Base64 the 200000 bytes take 266668 letters, well over the 100000-byte limit below, so
    // the child is stopped while the new export is being written.
    source.Write("Channels/Images/UserCaptures/zoo.jpg", std::string(200000, 'p'));
    std::string error;
    auto end = testing_support::RunKilledPastBytes(100000, [&] { Transfer::Export(exported, error); });
    // Makes sure the export really was cut short; had it finished or failed early, the comparison
    // below would prove nothing.
    ASSERT_EQ(end, testing_support::WriteEnd::Killed);
    // The new export goes to the same path, so finding the earlier text there shows that the file
    // is replaced only once its successor is complete.
    EXPECT_EQ(plat::ReadAllText(exported), earlier);
}

}  // namespace
