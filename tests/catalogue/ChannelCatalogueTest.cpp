// Tests of the catalogue's composition and mutations, saving the user list into a temporary folder.
#include <gtest/gtest.h>

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelsDbFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Checks how a base list and a user list are merged into one database, and how edits change the
// user list and are saved. Each test starts from the base channels A, B and C with no user
// entries. After setting either list directly, a test must call ComposeDatabase to see the result,
// while the editing methods recompose and save by themselves. Results are read from the composed
// database, from the saved file and from the log, so an edit that stays in memory only is noticed.
std::shared_ptr<ChannelItem> Item(std::string id, std::string name = "") {
    auto item = std::make_shared<ChannelItem>();
    item->id = std::move(id);
    // The fallback reads item->id because the parameter id has already been moved from.
    item->name = name.empty() ? item->id : std::move(name);
    return item;
}

// The list shares the given items instead of copying them, so a test can still compare pointers
// with what the catalogue holds.
ChannelsDb ListOf(std::initializer_list<std::shared_ptr<ChannelItem>> items) {
    ChannelsDb db;
    db.channels = items;
    return db;
}

// Keeps the order of the list, so comparing names also checks where each channel is placed.
std::vector<std::string> Names(const ChannelList& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->name);
    return names;
}

class ChannelCatalogueTest : public ::testing::Test {
protected:
    ChannelCatalogueTest() {
        // Set before any edit, because edits save the user list to this path.
        catalogue.userJsonPath = dir / "channels_user.json";
        catalogue.SetBaseDb(ListOf({Item("A"), Item("B"), Item("C")}));
        catalogue.ComposeDatabase();
    }
    // Reads the file back from disk rather than asking the catalogue, which proves that the edit
    // was really saved.
    ChannelsDb SavedUserList() const {
        return ChannelsDbFiles::ReadDb(catalogue.userJsonPath, "user", false);
    }
    // Saves are counted by their log line. The count runs over the whole test, so callers compare
    // it before and after a step.
    size_t SaveCount() const {
        size_t count = 0;
        for (const auto& text : log.Texts()) count += text.starts_with("[Channels] User DB saved: ");
        return count;
    }

    TempDir dir;
    LogCapture log;
    ChannelCatalogue catalogue;
};

TEST_F(ChannelCatalogueTest, UserEntriesOverrideInPlaceAndAddedOnesFollowTheBase) {
    // The lower-case id still matches base channel B, so the edit takes B's place in the order,
    // while D matches nothing and goes to the end. The rank of 9 is cut to 4 in the composed copy.
    auto editedB = Item("b", "B edited");
    editedB->userPref = 9;
    catalogue.SetUserDb(ListOf({editedB, Item("D")}));
    catalogue.ComposeDatabase();

    EXPECT_EQ(Names(catalogue.GetAll(false)), (std::vector<std::string>{"A", "B edited", "C", "D"}));
    EXPECT_EQ(catalogue.GetAll(false)[1]->userPref, 4);
    EXPECT_NE(catalogue.GetAll(false)[1], editedB) << "the database holds copies";
    EXPECT_TRUE(log.Contains("[Channels] Composed DB: base=3, user=2, total=4"));
}

TEST_F(ChannelCatalogueTest, CompositionSkipsBlankIdsKeepsBaseDuplicatesAndTakesTheLargerVersion) {
    auto base = ListOf({Item("A"), Item(" "), Item("a", "A twin")});
    base.version = 2;
    auto user = ListOf({Item("A", "A edited"), Item("")});
    user.version = 5;
    catalogue.SetBaseDb(base);
    catalogue.SetUserDb(user);
    catalogue.ComposeDatabase();
    // The user's edit replaces only the first base entry with that id. The twin, equal but for
    // case, keeps its own name, and the blank ids of both lists are gone.
    EXPECT_EQ(Names(catalogue.GetAll(false)), (std::vector<std::string>{"A edited", "A twin"}));
    EXPECT_EQ(catalogue.Database().version, 5);
}

TEST_F(ChannelCatalogueTest, HidingABaseChannelAndUnhidingItRevertsToBase) {
    bool wasDisabled = false;
    // B has no user entry yet, so hiding it writes a disabled user copy over the base entry
    // instead of deleting anything.
    ASSERT_TRUE(catalogue.RemoveOrDisable("b", wasDisabled));
    EXPECT_TRUE(wasDisabled);
    ASSERT_EQ(SavedUserList().channels.size(), 1u);
    EXPECT_FALSE(SavedUserList().channels[0]->enabled);
    EXPECT_EQ(Names(catalogue.GetAll(true)), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(catalogue.GetAll(false).size(), 3u) << "hidden channels stay in the database";

    catalogue.SetUserPref("B", 4);  // a rank given while hidden is dropped by the revert
    bool revertedToBase = false;
    ASSERT_TRUE(catalogue.Unmask("B", revertedToBase));
    EXPECT_TRUE(revertedToBase);
    EXPECT_TRUE(SavedUserList().channels.empty());
    // The user copy is gone along with its rank of 4, so the rank of the base entry, 1, shows
    // again.
    EXPECT_EQ(catalogue.GetById("B")->userPref, 1);
    EXPECT_TRUE(catalogue.GetById("B")->enabled);
    EXPECT_TRUE(log.Contains("[Channels] Unmask -> reverted to base for 'B'"));
}

TEST_F(ChannelCatalogueTest, UnmaskCoversUserOnlyBaseOnlyAndUnknownChannels) {
    auto added = Item("D");
    added->enabled = false;
    catalogue.AddOrUpdate(added);
    // Starts as true so that the check below proves the call sets it to false. D has no base entry
    // to return to, so it is enabled in place and stays in the user list.
    bool reverted = true;
    EXPECT_TRUE(catalogue.Unmask("d", reverted));
    EXPECT_FALSE(reverted);
    EXPECT_TRUE(catalogue.GetById("D")->enabled);
    EXPECT_TRUE(SavedUserList().channels[0]->enabled);
    EXPECT_TRUE(log.Contains("[Channels] Unmask -> user channel re-enabled 'd'"));

    EXPECT_TRUE(catalogue.Unmask("A", reverted));
    EXPECT_FALSE(reverted);
    EXPECT_TRUE(log.Contains("[Channels] Unmask -> nothing to do, base is active for 'A'"));

    EXPECT_FALSE(catalogue.Unmask("Z", reverted));
    EXPECT_FALSE(catalogue.Unmask(" ", reverted));
    // The list holds one warning only: an unknown id is reported, while a blank one fails
    // silently.
    EXPECT_EQ(log.Texts(eng::LogLevel::Warning),
              (std::vector<std::string>{"[Channels] Unmask failed: unknown id 'Z'"}));
}

TEST_F(ChannelCatalogueTest, TheHeartTurnsABaseChannelIntoAUserChannel) {
    EXPECT_FALSE(catalogue.IsUserChannel("C"));
    EXPECT_TRUE(catalogue.SetUserPref("C", 3));
    EXPECT_TRUE(catalogue.IsUserChannel("c"));
    auto saved = SavedUserList();
    ASSERT_EQ(saved.channels.size(), 1u);
    EXPECT_EQ(saved.channels[0]->id, "C");
    EXPECT_EQ(saved.channels[0]->userPref, 3);
    EXPECT_EQ(catalogue.GetById("C")->userPref, 3);

    bool wasDisabled = true;  // its row now offers delete, which reverts it to base
    // The same call that hides an untouched base channel deletes the entry when a user copy
    // exists, so the flag comes back false and the base rank of 1 returns.
    EXPECT_TRUE(catalogue.RemoveOrDisable("C", wasDisabled));
    EXPECT_FALSE(wasDisabled);
    EXPECT_FALSE(catalogue.IsUserChannel("C"));
    EXPECT_EQ(catalogue.GetById("C")->userPref, 1);
}

TEST_F(ChannelCatalogueTest, SetUserPrefClampsAndSavesOnlyRealChanges) {
    struct Step {
        std::string id;
        int pref;
        bool changed;
        int stored;
    } steps[] = {
        {"A", 1, true, 1},   // an untouched base channel gets its user copy even for its own rank
        {"A", 1, false, 1},  // the user entry already holds it: no save
        {"A", 7, true, 4},  {"a", 9, false, 4}, {"A", 0, true, 1}, {"A", -3, false, 1},
    };
    // The steps build on each other: each starts from the rank the previous one stored. Ranks are
    // limited to 1 to 4 before they are compared, so 9 after a stored 4, or -3 after a stored 1,
    // counts as no change and saves nothing.
    for (const auto& step : steps) {
        size_t savesBefore = SaveCount();
        EXPECT_EQ(catalogue.SetUserPref(step.id, step.pref), step.changed) << step.pref;
        EXPECT_EQ(SaveCount() - savesBefore, step.changed ? 1u : 0u) << step.pref;
        EXPECT_EQ(SavedUserList().channels[0]->userPref, step.stored) << step.pref;
    }
    size_t savesBefore = SaveCount();
    // False can therefore mean an unknown channel as well as an unchanged rank.
    EXPECT_FALSE(catalogue.SetUserPref("unknown", 3));
    EXPECT_EQ(SaveCount(), savesBefore);
}

TEST_F(ChannelCatalogueTest, GetByIdMatchesCaseExactlyWhileMutationsIgnoreIt) {
    EXPECT_EQ(catalogue.GetById("b"), nullptr);
    ASSERT_NE(catalogue.GetById("B"), nullptr);
    EXPECT_TRUE(catalogue.SetEnabled("b", false));
    EXPECT_FALSE(catalogue.GetById("B")->enabled);
    EXPECT_TRUE(catalogue.SetEnabled("b", false)) << "same value: true, nothing saved";
    // Removes the disabled user copy, which brings the enabled base entry back. The second removal
    // below fails because base entries cannot be removed this way.
    EXPECT_TRUE(catalogue.Remove("b"));
    EXPECT_TRUE(catalogue.GetById("B")->enabled);
    EXPECT_FALSE(catalogue.Remove("b"));
    EXPECT_FALSE(catalogue.SetEnabled("nope", true));
    // Starts as true to show that the flag is reset even when the call fails.
    bool wasDisabled = true;
    EXPECT_FALSE(catalogue.RemoveOrDisable("nope", wasDisabled));
    EXPECT_FALSE(wasDisabled);
}

TEST_F(ChannelCatalogueTest, AddOrUpdateKeepsTheCallersItemAndReplacesByIdentifier) {
    auto added = Item("D", "Dessins");
    added->userPref = 12;
    catalogue.AddOrUpdate(added);
    EXPECT_EQ(added->userPref, 4) << "clamped in the caller's object";
    // The user list keeps the very object passed in, unlike the composed database, which holds
    // copies. A caller that changes the item later changes the user list too.
    EXPECT_EQ(catalogue.UserDb().channels[0], added);

    auto replacement = Item("d", "Dessins 2");
    catalogue.AddOrUpdate(replacement);
    // The id differs only in case, so the entry is replaced and the list does not grow.
    EXPECT_EQ(SavedUserList().channels.size(), 1u);
    EXPECT_EQ(Names(catalogue.GetAll(false)), (std::vector<std::string>{"A", "B", "C", "Dessins 2"}));

    size_t savesBefore = SaveCount();
    catalogue.AddOrUpdate(Item("  "));
    catalogue.AddOrUpdate(nullptr);
    EXPECT_EQ(SaveCount(), savesBefore);
}

TEST_F(ChannelCatalogueTest, ItemsHandedOutStayValidAcrossARecomposition) {
    // The returned list shares ownership of its items. The rank change composes new copies, so the
    // old item lives on with its former rank of 1, and callers must fetch again to see 3.
    auto items = catalogue.GetAll(false);
    catalogue.SetUserPref("A", 3);
    EXPECT_EQ(items[0]->name, "A");
    EXPECT_EQ(items[0]->userPref, 1) << "the old item is no longer part of the database";
    EXPECT_EQ(catalogue.GetById("A")->userPref, 3);
}

}  // namespace
