// ChildrenTransferTest: the children and their settings through the export file and back — three
// children round trip, a merge by first name, hostile sections refused whole, and never the PIN.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildrenFixture.h"
#include "catalogue/ChannelListTransfer.h"
#include "children/ChildKeys.h"
#include "children/ChildrenTransfer.h"

namespace {

// Takes the children of one device through the export file to another. Gather makes a JSON section
// from the preferences, the channel list's file carries it as text, Parse turns it into a plan or
// refuses it with an error, and only Apply writes, here into a second set of preferences held in
// memory. Tests compare the two sets by child and by key, because a child's id may differ between
// devices.
class ChildrenTransferTest : public ChildrenFixture {
protected:
    // The device the file comes from: Léa (first child), Tom and Zoé, each with settings of their own.
    void StoreThreeChildren(plat::Prefs& store) {
        ChildProfiles profiles(store);
        // The first child already exists on a new device, so it is renamed where the others are
        // added.
        profiles.Rename("1", "Léa");
        profiles.SetAvatar("1", {AvatarFigure::Fox, AvatarColour::Orange});
        const std::string tom = *profiles.Add("Tom", {AvatarFigure::Owl, AvatarColour::Blue});
        const std::string zoe = *profiles.Add("Zoé", {AvatarFigure::Star, AvatarColour::Pink});
        profiles.SetSwitchWithoutPin(true);
        // The figure grows by ten for each child (20, 30, 40), so settings that landed on the
        // wrong child would show.
        int minutes = 20;
        for (const std::string& id : {std::string("1"), tom, zoe}) {
            store.SetInt(ChildProfiles::Key(id, childkeys::ALLOWANCE_ENABLED), 1);
            store.SetInt(ChildProfiles::Key(id, childkeys::ALLOWANCE_HOURS), 0);
            store.SetInt(ChildProfiles::Key(id, childkeys::ALLOWANCE_MINUTES), minutes);
            store.SetInt(ChildProfiles::Key(id, childkeys::SAME_EVERY_DAY), 0);
            // Day 0 is Monday, so this is Saturday, with 40, 60 and 80 minutes.
            store.SetInt(ChildProfiles::Key(id, childkeys::WEEKDAY_MINUTES[5]), minutes * 2);
            store.SetInt(ChildProfiles::Key(id, childkeys::BEDTIME_ENABLED), 1);
            store.SetInt(ChildProfiles::Key(id, childkeys::BEDTIME_FROM), 19 * 60 + minutes);
            // One channel id to a line: one that all three children hide and one that carries the
            // child's own id.
            store.SetString(ChildProfiles::Key(id, childkeys::HIDDEN_CHANNELS), "nb\nsesame-" + id);
            store.SetString(ChildProfiles::Key(id, childkeys::FREE_CATEGORIES), "apprendre");
            // Today's state of this device: never carried.
            store.SetInt(ChildProfiles::Key(id, childkeys::REMAINING_SECONDS), 77);
            store.SetInt(ChildProfiles::Key(id, childkeys::PAUSED), 1);
            minutes += 10;
        }
        // Stored with a recognisable word that the export's text can be searched for.
        store.SetString("PinDoor.PIN", "pbkdf2$secret");
    }

    // The section as it goes through the whole file and is read back.
    static nlohmann::json ThroughTheFile(plat::Prefs& store) {
        ChannelListTransfer::Content content;
        content.sections[ChildrenTransfer::SECTION] = ChildrenTransfer::Gather(store);
        const std::string text = ChannelListTransfer::ToJsonText(content);
        // The search covers the text of the whole file, not just the children's section, so a
        // value leaking in elsewhere would be found too.
        EXPECT_EQ(text.find("secret"), std::string::npos) << "the PIN never goes into the file";
        EXPECT_EQ(text.find(childkeys::REMAINING_SECONDS), std::string::npos);
        EXPECT_EQ(text.find(childkeys::PAUSED), std::string::npos);
        std::string error;
        auto read = ChannelListTransfer::Parse(text, error);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A failed read therefore gives back null JSON.
        EXPECT_TRUE(read) << error;
        return read ? read->sections[ChildrenTransfer::SECTION] : nlohmann::json();
    }

    // The keys a child's settings are stored under, with their values, prefix removed.
    static std::vector<std::pair<std::string, std::string>> SettingsOf(plat::Prefs& store, const std::string& id) {
        std::vector<std::pair<std::string, std::string>> values;
        for (const char* key : childkeys::ALL) {
            const std::string stored = ChildProfiles::Key(id, key);
            // Today's state is skipped because the source device has it and the target must not,
            // so the lists could never be equal with it. The key is compared through std::string,
            // since two plain char pointers would compare addresses.
            if (!store.HasKey(stored) || key == std::string(childkeys::REMAINING_SECONDS) ||
                key == std::string(childkeys::PAUSED))
                continue;
            // The key is listed without its child's prefix, so children with different ids can be
            // compared. The number read as an integer serves as the fallback text, which lets
            // numbers and strings share one list.
            values.emplace_back(key, store.GetString(stored, std::to_string(store.GetInt(stored))));
        }
        return values;
    }
};

TEST_F(ChildrenTransferTest, ThreeChildrenAndTheirSettingsGoToAnotherDeviceWithoutThePin) {
    StoreThreeChildren(prefs());
    const nlohmann::json section = ThroughTheFile(prefs());
    std::string error;
    auto plan = ChildrenTransfer::Parse(section, error);
    ASSERT_TRUE(plan) << error;

    auto other = plat::Prefs::InMemory();
    // Apply returns how many children it took over.
    EXPECT_EQ(ChildrenTransfer::Apply(*plan, *other), 3);
    const auto from = ChildProfiles(prefs()).All();
    const auto to = ChildProfiles(*other).All();
    // A fatal check, since the loop and the lines after it index up to the third child.
    ASSERT_EQ(to.size(), 3u);
    // Compared by position, so the children's order has to survive the journey as well.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(to[i].name, from[i].name);
        EXPECT_EQ(to[i].avatar, from[i].avatar);
        EXPECT_EQ(SettingsOf(*other, to[i].id), SettingsOf(prefs(), from[i].id)) << from[i].name;
    }
    EXPECT_EQ(to[0].id, "1") << "the unnamed first child of a new device becomes Léa";
    EXPECT_TRUE(ChildProfiles(*other).SwitchWithoutPin());
    EXPECT_FALSE(other->HasKey("PinDoor.PIN"));
    // The source had 77 seconds stored for Tom, so a missing key here shows that today's state
    // stayed behind.
    EXPECT_FALSE(other->HasKey(ChildProfiles::Key(to[1].id, childkeys::REMAINING_SECONDS)));
}

TEST_F(ChildrenTransferTest, AChildOfTheSameNameTakesTheSettingsAndTheOthersStay) {
    StoreThreeChildren(prefs());
    std::string error;
    auto plan = ChildrenTransfer::Parse(ThroughTheFile(prefs()), error);
    ASSERT_TRUE(plan) << error;

    auto other = plat::Prefs::InMemory();
    ChildProfiles there(*other);
    // Written with a small l, so the merge has to match names without regard to case.
    there.Rename("1", "léa");
    const std::string noe = *there.Add("Noé", {});
    // Noé isn't in the file; this value must come through the merge unchanged.
    other->SetInt(ChildProfiles::Key(noe, childkeys::ALLOWANCE_MINUTES), 5);
    other->SetInt(childkeys::BEDTIME_TO, 8 * 60);  // Léa's own, not in the file: replaced with the rest
    ChildrenTransfer::Apply(*plan, *other);
    const auto children = there.All();
    // Léa is merged into the child already there, Noé stays, and Tom and Zoé are added: 1 + 1 + 2
    // = 4.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0].id, "1");
    // The bare key belongs to the first child, who now has Léa's 20 minutes from the file.
    EXPECT_EQ(other->GetInt(childkeys::ALLOWANCE_MINUTES), 20);
    // A merged child's settings are replaced as a set: a key the file doesn't have is removed, not
    // left at its old 480.
    EXPECT_FALSE(other->HasKey(childkeys::BEDTIME_TO));
    // The child already on the device keeps second place, so the new ones come after.
    EXPECT_EQ(children[1].name, "Noé");
    EXPECT_EQ(other->GetInt(ChildProfiles::Key(noe, childkeys::ALLOWANCE_MINUTES)), 5);
}

TEST_F(ChildrenTransferTest, AHostileSectionIsRefusedWhole) {
    // Each entry breaks a rule of its own: the wrong JSON type, too many children, a name that is
    // blank, missing or not text, an unknown avatar, a key that isn't a child's setting to carry,
    // or a value of the wrong type or range. In the fourth, a good child comes before the bad one
    // and must not be accepted alone.
    const char* sections[] = {
        R"([])",
        R"({"list": 3})",
        R"({"list": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"name": "E"},
                     {"name": "F"}, {"name": "G"}, {"name": "H"}, {"name": "I"}]})",
        R"({"list": [{"name": "A"}, {"name": "   "}]})",
        R"({"list": [{"name": 7}]})",
        R"({"list": [{}]})",
        R"({"list": [{"name": "A", "avatar": "9:9"}]})",
        R"({"list": [{"name": "A", "settings": {"PinDoor.PIN": "1234"}}]})",
        R"({"list": [{"name": "A", "settings": {"ScreenTime.Hours": 25}}]})",
        R"({"list": [{"name": "A", "settings": {"ScreenTime.Hours": "1"}}]})",
        R"({"list": [{"name": "A", "settings": {"ScreenTime.RemainingSeconds": 99999}}]})",
        R"({"list": [{"name": "A", "settings": {"Bedtime.From": -1}}]})",
        R"({"list": [{"name": "A", "settings": {"Channels.HiddenForChild": ["nb"]}}]})",
        R"({"list": [{"name": "A", "settings": []}]})",
    };
    for (const char* text : sections) {
        std::string error;
        // The texts are all well-formed JSON, as json::parse would throw otherwise, so the refusal
        // comes from the section's own rules.
        EXPECT_FALSE(ChildrenTransfer::Parse(nlohmann::json::parse(text), error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    auto name = nlohmann::json::parse(R"({"list": [{"name": ""}]})");
    // One byte over the limit. The limit counts bytes, not letters, so in UTF-8 an é takes two of
    // them.
    name["list"][0]["name"] = std::string(ChildProfiles::MAX_NAME_BYTES + 1, 'a');
    EXPECT_FALSE(ChildrenTransfer::Parse(name, error));
}

}  // namespace
