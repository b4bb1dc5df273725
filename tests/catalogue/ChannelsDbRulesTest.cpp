// Tests of the catalogue's value rules: slugs, timestamps, ranks, identifier and image repairs.
#include <regex>

#include <gtest/gtest.h>

#include "catalogue/ChannelImageSource.h"
#include "catalogue/ChannelsDbRepair.h"
#include "catalogue/ChannelsDbUtils.h"
#include "support/TempDir.h"

using testing_support::TempDir;

namespace {

// Every item is moved into an object of its own, so a repair to one channel cannot show in
// another.
ChannelsDb ListOf(std::vector<ChannelItem> items) {
    ChannelsDb db;
    for (auto& item : items) db.channels.push_back(std::make_shared<ChannelItem>(std::move(item)));
    return db;
}

// The default source is a web address, which the image rules leave alone, so tests about
// identifiers see only changes to identifiers.
ChannelItem Item(std::string id, std::string name = "", std::string src = "http://x/a.png") {
    ChannelItem item;
    item.id = std::move(id);
    item.name = std::move(name);
    item.image.src = std::move(src);
    return item;
}

std::vector<std::string> IdsOf(const ChannelsDb& db) {
    std::vector<std::string> ids;
    for (const auto& item : db.channels) ids.push_back(item->id);
    return ids;
}

TEST(ChannelsDbUtilsTest, SlugifyFollowsTheIdentifierRule) {
    // Letters become lower case, a run of white space becomes one dash, and so does a slash.
    // Characters outside plain letters and digits, such as é and &, are dropped, and dashes at the
    // ends are trimmed. "Éveil & Jeux" keeps two dashes because the spaces on either side of the
    // dropped & count separately. The NUL case gives its length of 8, as the literal would
    // otherwise end at the NUL.
    struct Case {
        std::string title, slug;
    } cases[] = {
        {"  Les Amis du Zoo!  ", "les-amis-du-zoo"},
        {"Éveil & Jeux", "veil--jeux"},
        {"A/B", "a-b"},
        {"Mon Dessin Animé", "mon-dessin-anim"},
        {"", ""},
        {"   ", ""},
        {"--Hé--", "h"},
        {"Tab\t\tand\u00A0nbsp", "tab-and-nbsp"},
        {std::string("nul\0byte", 8), "nul-byte"},
        {"ÉCOLE 2", "cole-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChannelsDbUtils::Slugify(c.title), c.slug) << c.title;
}

TEST(ChannelsDbUtilsTest, NowUtcIsoHasSecondsAndAClosingZ) {
    // Checks the form and not the time itself; [0-6] for the seconds leaves room for a leap second
    // of 60.
    EXPECT_TRUE(std::regex_match(ChannelsDbUtils::NowUtcIso(),
                                 std::regex(R"(20\d\d-[01]\d-[0-3]\dT[0-2]\d:[0-5]\d:[0-6]\dZ)")));
}

TEST(ChannelsDbRepairTest, UserPrefsAreClampedIntoOneToFour) {
    auto db = ListOf({Item("a"), Item("b"), Item("c"), Item("d")});
    db.channels[0]->userPref = 0;
    db.channels[1]->userPref = -5;
    db.channels[2]->userPref = 9;
    db.channels[3]->userPref = 3;
    EXPECT_TRUE(ChannelsDbRepair::EnsureUserPrefsRange(db));
    EXPECT_EQ(db.channels[0]->userPref, 1);
    EXPECT_EQ(db.channels[1]->userPref, 1);
    EXPECT_EQ(db.channels[2]->userPref, 4);
    EXPECT_EQ(db.channels[3]->userPref, 3);
    // The result tells whether anything was changed, so a second pass over repaired values must
    // return false.
    EXPECT_FALSE(ChannelsDbRepair::EnsureUserPrefsRange(db));
}

TEST(ChannelsDbRepairTest, DuplicateAndBlankIdentifiersAreMadeUnique) {
    // Identifiers are compared without regard to case, and the first holder keeps its own. The
    // second "zoo" becomes zoo-2, so "ZOO-2" then clashes and becomes ZOO-2-2, and the next "zoo"
    // gets 3. Blank ones take the slug of their name: "Zoo" gives "zoo", which is taken, and ends
    // as zoo-4.
    auto db = ListOf({Item("Zoo"), Item("zoo"), Item("ZOO-2"), Item("zoo"), Item(" ", "Mon Dessin Animé"),
                      Item("", "Zoo")});
    ChannelsDbRepair repair;
    EXPECT_TRUE(repair.ValidateAndAutoFixDb(db));
    EXPECT_EQ(IdsOf(db),
              (std::vector<std::string>{"Zoo", "zoo-2", "ZOO-2-2", "zoo-3", "mon-dessin-anim", "zoo-4"}));
    EXPECT_FALSE(repair.ValidateAndAutoFixDb(db));
}

TEST(ChannelsDbRepairTest, SuffixesSkipThoseAlreadyTakenInAnyOrder) {
    // "A" becomes A-2. The next "a" finds 2 taken by it and 3 by the first item, so it gets 4. The
    // original "a-2" now clashes with A-2 and becomes a-2-2, and the last "a" gets 5.
    auto db = ListOf({Item("a-3"), Item("a"), Item("A"), Item("a"), Item("a-2"), Item("a")});
    ChannelsDbRepair repair;
    EXPECT_TRUE(repair.ValidateAndAutoFixDb(db));
    EXPECT_EQ(IdsOf(db), (std::vector<std::string>{"a-3", "a", "A-2", "a-4", "a-2-2", "a-5"}));

    // Trying suffixes from 2 again for each of 10,000 equal identifiers would take some 50 million
    // lookups, so this list also shows whether repairing a long one stays quick.
    auto many = ListOf(std::vector<ChannelItem>(10000, Item("dup")));
    EXPECT_TRUE(repair.ValidateAndAutoFixDb(many));
    EXPECT_EQ(many.channels[1]->id, "dup-2");
    EXPECT_EQ(many.channels.back()->id, "dup-10000");
}

TEST(ChannelsDbRepairTest, NormalizeLocalCasingFixesOnlyTheImagesFolder) {
    struct Case {
        std::string src, normalized;
    } cases[] = {
        {"local://channels\\images\\a.png", "local://Channels/Images/a.png"},
        {"LOCAL:///CHANNELS//IMAGES/sub/A.png", "local://Channels/Images/sub/A.png"},
        {"local://Pics/a.png", "local://Pics/a.png"},
        {"local://\\Pics\\a.png", "local://Pics\\a.png"},
        {"local://channels", "local://channels"},
        {"Channels/images/a.png", "Channels/images/a.png"},
        {"http://x/channels/images/a.png", "http://x/channels/images/a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelsDbRepair::NormalizeLocalCasing(c.src), c.normalized) << c.src;
}

TEST(ChannelsDbRepairTest, LocalSourcesGetTheirFolderCaseFixedWhenAsked) {
    auto db = ListOf(
        {Item("a", "", "local://channels/images/a.png"), Item("b", "", "local://Channels/Images/b.png")});
    ChannelsDbRepair repair;
    // With the setting off, the wrongly cased source of "a" is left as it is and the list counts
    // as unchanged.
    repair.autoFixLocalImageCase = false;
    EXPECT_FALSE(repair.ValidateAndAutoFixDb(db));
    repair.autoFixLocalImageCase = true;
    EXPECT_TRUE(repair.ValidateAndAutoFixDb(db));
    EXPECT_EQ(db.channels[0]->image.src, "local://Channels/Images/a.png");
}

TEST(ChannelsDbRepairTest, ChannelsWithAMissingRelativeImageAreDisabledWhenAsked) {
    TempDir persistent;
    persistent.Write("Channels/Images/there.png", "png");
    // This file really exists, so the "escape" channel is disabled because its path leaves the
    // images folder and not because nothing is there.
    persistent.Write("secret.png", "png");
    auto makeDb = [] {
        return ListOf({Item("present", "", "x/y/there.png"), Item("missing", "", "gone.png"),
                       Item("empty", "", ""), Item("escape", "", "Channels/Images/../../secret.png"),
                       Item("web", "", "https://x/gone.png"), Item("file", "", "file:///nowhere.png"),
                       Item("ftp", "", "ftp://host/there.png")});
    };
    ChannelsDbRepair repair;
    repair.persistentFolder = persistent.Path();
    auto untouched = makeDb();
    // Several of these pictures are missing, yet nothing changes until the setting below is turned
    // on.
    EXPECT_FALSE(repair.ValidateAndAutoFixDb(untouched));

    repair.disableChannelIfImageMissing = true;
    auto db = makeDb();
    EXPECT_TRUE(repair.ValidateAndAutoFixDb(db));
    std::vector<bool> enabled;
    for (const auto& item : db.channels) enabled.push_back(item->enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, true, true, true}));
    EXPECT_FALSE(repair.ValidateAndAutoFixDb(db)) << "an already disabled channel is no new change";
}

TEST(ChannelImageSourceTest, SourcesAreClassifiedAndRelativePathsRewritten) {
    EXPECT_EQ(ChannelImageSource::KindOf("HTTPS://x/a.png"), ImageSourceKind::Web);
    EXPECT_EQ(ChannelImageSource::KindOf("Local://a.png"), ImageSourceKind::Local);
    EXPECT_EQ(ChannelImageSource::KindOf("FILE:///a.png"), ImageSourceKind::File);
    // A scheme that is not one of the three above falls back to Relative, so ftp never leads to a
    // download.
    EXPECT_EQ(ChannelImageSource::KindOf("ftp://x/a.png"), ImageSourceKind::Relative);
    // The empty source gives the images folder itself, with no file name; ResolveRelative refuses
    // it in the next test.
    struct Case {
        std::string src, path;
    } cases[] = {
        {"x/y/pic.png", "Channels/Images/pic.png"},
        {"channels/images/pic.png", "channels/images/pic.png"},
        {"\\\\Channels\\Images\\sub\\pic.png", "Channels/Images/sub/pic.png"},
        {"ftp://host/dir/pic.png", "Channels/Images/pic.png"},
        {"pic.png", "Channels/Images/pic.png"},
        {"", "Channels/Images/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChannelImageSource::RelativeImagePath(c.src), c.path) << c.src;
    EXPECT_EQ(ChannelImageSource::FilePath("file:///storage/x.png"), "/storage/x.png");
    // Any mix of leading separators is removed and the remaining backslashes become slashes, so
    // the result can be joined to a root folder.
    EXPECT_EQ(ChannelImageSource::LocalRelativePath("local://\\/Channels\\Images/a.png"),
              "Channels/Images/a.png");
}

TEST(ChannelImageSourceTest, PathsThatLeaveTheirFolderAreRefused) {
    const std::filesystem::path root = "/data/app";
    EXPECT_EQ(ChannelImageSource::ResolveRelative(root, "sub/pic.png"), root / "Channels/Images/pic.png");
    EXPECT_EQ(ChannelImageSource::ResolveRelative(root, "Channels/Images/../../etc/passwd"), std::nullopt);
    // This path would still lie inside root, but a relative source has to stay below
    // Channels/Images.
    EXPECT_EQ(ChannelImageSource::ResolveRelative(root, "Channels/Images/../x.png"), std::nullopt);
    // Cutting the source down to its last part leaves "..", which would lead out of the images
    // folder.
    EXPECT_EQ(ChannelImageSource::ResolveRelative(root, "a/.."), std::nullopt);
    EXPECT_EQ(ChannelImageSource::ResolveRelative(root, ""), std::nullopt);
    EXPECT_EQ(ChannelImageSource::ResolveLocal(root, "local://Channels/Images/a.png"),
              root / "Channels/Images/a.png");
    // The leading slash is dropped before joining, so what looks like an absolute path ends up
    // below root instead of replacing it.
    EXPECT_EQ(ChannelImageSource::ResolveLocal(root, "local:///etc/passwd"), root / "etc/passwd");
    EXPECT_EQ(ChannelImageSource::ResolveLocal(root, "local://../secret.png"), std::nullopt);
    // Goes down one folder and up two, ending above root. What counts is where the whole path
    // ends, not whether it begins with a permitted folder.
    EXPECT_EQ(ChannelImageSource::ResolveLocal(root, "local://Channels/../../secret.png"), std::nullopt);
}

}  // namespace
