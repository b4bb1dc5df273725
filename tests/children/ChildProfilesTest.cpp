// ChildProfilesTest: the list of children, their names, avatars and ids, the active child, and the
// keys each child owns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildrenFixture.h"
#include "children/ChildKeys.h"
#include "children/ChildProfiles.h"
#include "platform/prefs/WatchHistoryTable.h"

namespace {

// Exercises ChildProfiles both through its methods and by writing or reading the stored
// preferences behind it. The profiles object and prefs() work on the same process-wide store, so a
// value set through one is seen by the other. Each test gets a new in-memory store, in which child
// 1 exists before anything is added. The key tests at the end pin down the naming that the removal
// test depends on when it looks for a child's leftovers.
class ChildProfilesTest : public ChildrenFixture {
protected:
    ChildProfiles profiles;
};

const ChildAvatar OWL_BLUE{AvatarFigure::Owl, AvatarColour::Blue};

TEST_F(ChildProfilesTest, ADeviceNeverSetUpHasItsFirstChildUnnamedAndNoPicker) {
    const auto children = profiles.All();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].id, ChildProfiles::FIRST_CHILD_ID);
    EXPECT_EQ(children[0].name, "");
    EXPECT_FALSE(profiles.NeedsPicker());
    EXPECT_EQ(profiles.ActiveId(), "1");
    EXPECT_FALSE(profiles.SwitchWithoutPin());
    // Reading creates nothing: a device of one child keeps the file it had.
    EXPECT_TRUE(prefs().KeysStartingWith("Child").empty());
}

TEST_F(ChildProfilesTest, UpToEightChildrenWithTrimmedNamesAndIdsNeverReused) {
    ASSERT_TRUE(profiles.Rename("1", "  Léa "));
    EXPECT_FALSE(profiles.Add("   ", OWL_BLUE)) << "a blank name";
    std::vector<std::string> ids{"1"};
    // Child 1 already exists, so the loop starts at 2 and its seven additions bring the list to
    // the limit of eight.
    for (int i = 2; i <= ChildProfiles::MAX_CHILDREN; ++i) {
        auto id = profiles.Add("Enfant " + std::to_string(i), OWL_BLUE);
        ASSERT_TRUE(id) << i;
        ids.push_back(*id);
    }
    EXPECT_FALSE(profiles.Add("Neuvième", OWL_BLUE)) << "eight at most";
    EXPECT_TRUE(profiles.NeedsPicker());
    EXPECT_EQ(profiles.All()[0].name, "Léa");
    EXPECT_EQ(profiles.All()[1], (ChildProfile{"2", "Enfant 2", OWL_BLUE}));

    // Removing the highest id is the telling case: taking one more than the highest id left, 7,
    // would give 8 again. It also frees the place that the next Add needs.
    ASSERT_TRUE(profiles.Remove("8"));
    auto again = profiles.Add("Tom", {AvatarFigure::Bear, AvatarColour::Green});
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, "9") << "a deleted child's id is never given again";

    // A name is cut on a character boundary.
    const std::string longName(70, 'e');
    // In UTF-8 the é takes bytes 64 and 65, so a cut after byte 64 would leave half a character.
    // The name therefore ends after the 63 letters before it.
    ASSERT_TRUE(profiles.Rename("2", std::string(63, 'a') + "é" + longName));
    EXPECT_EQ(profiles.Find("2")->name, std::string(63, 'a'));
}

TEST_F(ChildProfilesTest, RemovingAChildDeletesTheirKeysAndHistoryAndKeepsTheOthers) {
    const std::string tom = *profiles.Add("Tom", OWL_BLUE);
    const std::string zoe = *profiles.Add("Zoé", OWL_BLUE);
    for (const std::string& id : {std::string("1"), tom, zoe}) {
        // For child 1 this writes the plain key name, for the two others a prefixed one, so the
        // removals below cover both forms.
        prefs().SetInt(ChildProfiles::Key(id, childkeys::ALLOWANCE_MINUTES), 40);
        prefs().SetInt(ChildProfiles::Key(id, childkeys::BEDTIME_FROM), 1200);
    }
    prefs().SetString("PinDoor.PIN", "hash");
    // The two rows share day and channel and differ in child and seconds, so a removal that did
    // not match on the child would lose the wrong history.
    prefs().WatchHistory().Add({{"20270104", "a", "A", 60, "1"}, {"20270104", "a", "A", 90, tom}}, "20261001");
    ASSERT_TRUE(profiles.SetActive(tom));

    ASSERT_TRUE(profiles.Remove(tom));
    EXPECT_FALSE(profiles.Find(tom));
    EXPECT_EQ(profiles.ActiveId(), "1") << "the active child was removed: the first one watches";
    // The final dot matters: without it, the prefix for child 2 would also match the keys of a
    // child 20.
    EXPECT_TRUE(prefs().KeysStartingWith("Child." + tom + ".").empty());
    EXPECT_EQ(prefs().WatchHistory().RowsFrom(""), (std::vector<plat::WatchTimeRow>{{"20270104", "a", "A", 60, "1"}}));
    EXPECT_EQ(prefs().GetInt(ChildProfiles::Key(zoe, childkeys::ALLOWANCE_MINUTES)), 40);

    // The first child's keys are today's names: removing them leaves the device's own keys.
    ASSERT_TRUE(profiles.Remove("1"));
    EXPECT_FALSE(prefs().HasKey(childkeys::ALLOWANCE_MINUTES));
    EXPECT_FALSE(prefs().HasKey(childkeys::BEDTIME_FROM));
    EXPECT_EQ(prefs().GetString("PinDoor.PIN"), "hash");
    // Child 1 had become the active one when Tom was removed; with it gone too, the choice falls
    // to the first child left in the list.
    EXPECT_EQ(profiles.ActiveId(), zoe);
    EXPECT_FALSE(profiles.Remove(zoe)) << "the last child stays";
    EXPECT_FALSE(profiles.Remove("42"));
}

TEST_F(ChildProfilesTest, HostileStoredListsAndAvatarsReadAsSomethingSound) {
    struct Case {
        const char* stored;
        std::vector<std::string> ids;
    };
    // Stored order is kept and a repeated id counts once. In the fourth case no entry is a plain
    // positive number: a letter, nothing, a minus sign, a leading zero and a leading space are all
    // refused, which leaves the default child 1. Ten ids are cut to the first eight.
    for (const Case& c : std::vector<Case>{{"", {"1"}},
                                           {"3,1", {"3", "1"}},
                                           {"1,1,2", {"1", "2"}},
                                           {"x,,-2,02, 4", {"1"}},
                                           {"1,2,3,4,5,6,7,8,9,10", {"1", "2", "3", "4", "5", "6", "7", "8"}}}) {
        // The raw key is written directly, since Add and Remove would not produce such lists.
        prefs().SetString(ChildProfiles::PP_IDS, c.stored);
        std::vector<std::string> ids;
        for (const auto& child : profiles.All()) ids.push_back(child.id);
        EXPECT_EQ(ids, c.ids) << c.stored;
    }
    // The list still holds the last case above, children 1 to 8, so 99 names nobody and the first
    // child is active instead.
    prefs().SetString(ChildProfiles::PP_ACTIVE, "99");
    EXPECT_EQ(profiles.ActiveId(), "1");
    EXPECT_FALSE(profiles.SetActive("99"));

    // One bad half spoils the whole text: "-1:2" gives the default avatar, not a default figure
    // with colour 2.
    for (const char* text : {"", ":", "9:0", "0:9", "-1:2", "1:2:3", "a:b", "1:", "123:1"})
        EXPECT_EQ(ChildAvatar::FromText(text), ChildAvatar{}) << text;
    const ChildAvatar heartPink{AvatarFigure::Heart, AvatarColour::Pink};
    EXPECT_EQ(ChildAvatar::FromText(heartPink.ToText()), heartPink);
}

TEST_F(ChildProfilesTest, KeysAreTodaysNamesForTheFirstChildAndPrefixedForTheOthers) {
    EXPECT_EQ(ChildProfiles::Key("1", "ScreenTime.Hours"), "ScreenTime.Hours");
    EXPECT_EQ(ChildProfiles::Key("3", "ScreenTime.Hours"), "Child.3.ScreenTime.Hours");
    struct Case {
        const char* key;
        const char* child;
    };
    // This is the reverse of Key. A child's name is prefixed even for child 1, while its settings
    // are not. Keys of the device give an empty id, and so do near misses: "Children.Active" lacks
    // the dot after Child, "Child.x.Name" has no numeric id, and "Child.3" has nothing after the
    // id.
    for (const Case& c : std::vector<Case>{{"ScreenTime.RemainingSeconds", "1"},
                                           {"Bedtime.From", "1"},
                                           {"Child.3.Bedtime.From", "3"},
                                           {"Child.1.Name", "1"},
                                           {"PinDoor.PIN", ""},
                                           {"Children.Active", ""},
                                           {"Child.x.Name", ""},
                                           {"Child.3", ""}})
        EXPECT_EQ(ChildProfiles::ChildOfKey(c.key), c.child) << c.key;
    const auto own = ChildProfiles::OwnKeys("3");
    // A child owns two keys beyond the shared list, so a name added to that list is counted here
    // without changing the test.
    EXPECT_EQ(own.size(), childkeys::ALL.size() + 2);
    // Each key listed for child 3 must lead back to child 3, which keeps OwnKeys and ChildOfKey in
    // agreement.
    for (const auto& key : own) EXPECT_EQ(ChildProfiles::ChildOfKey(key), "3") << key;
}

}  // namespace
