// ChannelListRows and the row window without a scene: which channels the filters keep, the rows built
// from them for each option, the open categories, and which rows come near the viewport.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/ChannelListRows.h"
#include "browse/RowWindow.h"

using Strings = std::vector<std::string>;

namespace {

// Channels are built in memory and handed straight to the row builder and the window functions, so
// no catalogue, scene or frame is involved. The row tests call Build with channels, filters and
// options, then compare the result as flat labels. Which categories are open is kept in the
// ChannelListRows object from one Build to the next, so a test that changes it with SetExpanded
// builds again before reading the rows. The window tests turn heights into row tops with
// StackedRowTops and pass both to VisibleRows.
std::shared_ptr<ChannelItem> Channel(std::string id, std::string name, std::string category, int rank = 1,
                                     Strings languages = {}) {
    auto item = std::make_shared<ChannelItem>();
    item->id = std::move(id);
    item->name = std::move(name);
    item->category = std::move(category);
    // The id is read from the item because the parameter has already been moved from.
    item->url = "https://videos.example/" + item->id;
    item->userPref = rank;
    item->lang = std::move(languages);
    return item;
}

// Headers as "[category]", channels by name.
Strings Labels(const ChannelListRows& rows) {
    Strings labels;
    for (const ChannelListRow& row : rows.Rows())
        labels.push_back(row.type == ChannelListRow::Type::Header ? "[" + row.category + "]"
                                                                  : row.item->name);
    return labels;
}

TEST(ChannelListFiltersTest, TheSearchLooksInNameCategoryAddressAndIdentifierAndTheLanguageMustMatch) {
    const auto castors = Channel("riv-7", "Castors", "Rivière", 1, {"FR", "en"});
    struct Case {
        const char* what;
        // The first string is the search, the second the language. An empty one lets the channel
        // through, and when both are set both must match. The needle "  cAST " is trimmed and then
        // found in "Castors" whatever the case.
        ChannelListFilters filters;
        bool passes;
    } cases[] = {
        {"no filter", {}, true},
        {"name, any case, trimmed needle", {"  cAST ", ""}, true},
        {"category", {"rivi", ""}, true},
        {"address", {"videos.example", ""}, true},
        {"identifier", {"RIV-7", ""}, true},
        {"nothing matches", {"zèbre", ""}, false},
        {"language, any case", {"", "fr"}, true},
        {"another language", {"", "de"}, false},
        {"search and language both match", {"castors", "EN"}, true},
        {"search matches, language does not", {"castors", "de"}, false},
    };
    for (const Case& test : cases) EXPECT_EQ(test.filters.Passes(*castors), test.passes) << test.what;
    // A channel without languages fails once a language is asked for. The extra parentheses keep
    // the macro from splitting its argument at the comma inside the braces.
    EXPECT_FALSE((ChannelListFilters{"", "fr"}.Passes(*Channel("x", "Sans langue", "Zoo")))) << "no language";
}

TEST(ChannelListRowsTest, RowsFollowTheOptions) {
    // "  Zoo " is trimmed and joins "Zoo", and a category of spaces only is listed under "(Sans
    // catégorie)". By rank then name the flat order is Castors (4), Alligators (3), then the rank
    // 1 channels by name without regard to case, so Abeilles comes before bulles.
    const ChannelList channels = {
        Channel("z1", "Zèbres", "  Zoo "),       Channel("d1", "bulles", "dessins", 1),
        Channel("d2", "Abeilles", "dessins", 1), Channel("d3", "Castors", "dessins", 4),
        Channel("n1", "Sans rien", "   "),       Channel("z2", "Alligators", "Zoo", 3)};
    ChannelListRowOptions flat;
    flat.groupByCategory = false;
    ChannelListRowOptions unsorted = flat;
    unsorted.sortByUserPrefFirst = unsorted.sortAlphabetically = false;
    ChannelListRowOptions byName = flat;
    byName.sortByUserPrefFirst = false;
    ChannelListRowOptions capped;
    capped.maxItems = 2;
    ChannelListRowOptions severalOpen;
    severalOpen.singleExpanded = false;
    struct Case {
        const char* what;
        ChannelListRowOptions options;
        Strings rows;
    } cases[] = {
        {"grouped, the first category opens, rank then name",
         {},
         {"[(Sans catégorie)]", "Sans rien", "[dessins]", "[Zoo]"}},
        {"flat, rank then name",
         flat,
         {"Castors", "Alligators", "Abeilles", "bulles", "Sans rien", "Zèbres"}},
        {"flat, by name only",
         byName,
         {"Abeilles", "Alligators", "bulles", "Castors", "Sans rien", "Zèbres"}},
        {"flat, as given", unsorted, {"Zèbres", "bulles", "Abeilles", "Castors", "Sans rien", "Alligators"}},
        {"capped", capped, {"[(Sans catégorie)]", "Sans rien", "[dessins]", "[Zoo]"}},
        {"several may open: none opens by itself", severalOpen, {"[(Sans catégorie)]", "[dessins]", "[Zoo]"}},
    };
    for (const Case& test : cases) {
        // Each case needs a new object, since a category opened by one Build would still be open
        // in the next.
        ChannelListRows rows;
        rows.Build(channels, {}, test.options);
        EXPECT_EQ(Labels(rows), test.rows) << test.what;
    }

    ChannelListRows rows;
    // A category can be opened before the first Build, and "Dessins" matches "dessins". With the
    // cap at 2, Castors (rank 4) and Abeilles get rows and bulles is left out. Headers do not use
    // up the cap, nor does the channel of the closed category.
    rows.SetExpanded("Dessins", true, true);
    rows.Build(channels, {}, capped);
    EXPECT_EQ(Labels(rows), (Strings{"[(Sans catégorie)]", "[dessins]", "Castors", "Abeilles", "[Zoo]"}));
    EXPECT_EQ(rows.ChannelCountOf("DESSINS"), 3) << "a header counts its category's channels, shown or not";
    EXPECT_EQ(rows.ChannelCountOf("zoo"), 2) << "the trimmed category joins the other";
    EXPECT_EQ(rows.ChannelCountOf("Forêt"), 0);
}

TEST(ChannelListRowsTest, OneCategoryOpensAtATimeAndAFilteredAwayOneStaysOpen) {
    const ChannelList channels = {Channel("a", "Abeilles", "Insectes"), Channel("c", "Castors", "Rivière"),
                                  Channel("l", "Loutres", "Rivière", 2)};
    ChannelListRows rows;
    rows.Build(channels, {}, {});
    EXPECT_EQ(rows.ExpandedCategory(), "Insectes");

    rows.SetExpanded("rivière", true, true);
    rows.Build(channels, {}, {});
    EXPECT_EQ(Labels(rows), (Strings{"[Insectes]", "[Rivière]", "Loutres", "Castors"}));
    // The name comes back as it was given to SetExpanded, not as the channels spell it.
    EXPECT_EQ(rows.ExpandedCategory(), "rivière");
    // The rows are [Insectes] 0, [Rivière] 1, Loutres 2 (rank 2) and Castors 3. Both lookups
    // ignore case, and -1 means that there is no such row.
    EXPECT_EQ(rows.IndexOfChannel("C"), 3);
    EXPECT_EQ(rows.IndexOfHeader("RIVIÈRE"), 1);
    EXPECT_EQ(rows.IndexOfChannel("a"), -1) << "a closed category's channel has no row";

    // A search that hides the open category opens no other: the choice comes back with the category.
    rows.Build(channels, {"abeil", ""}, {});
    EXPECT_EQ(Labels(rows), (Strings{"[Insectes]"}));
    rows.Build(channels, {}, {});
    EXPECT_EQ(Labels(rows), (Strings{"[Insectes]", "[Rivière]", "Loutres", "Castors"}));

    // Closing the category leaves none open until the next Build, which then opens the first one.
    rows.SetExpanded("Rivière", false, false);
    EXPECT_FALSE(rows.ExpandedCategory());
    rows.Build(channels, {}, {});
    EXPECT_EQ(Labels(rows), (Strings{"[Insectes]", "Abeilles", "[Rivière]"}))
        << "with none open, the first opens";
}

TEST(RowWindowTest, RowsStackDownTheirSpacingApart) {
    // Each top is the one before plus its height and the spacing: 16 + 64 + 8 = 88, then 236, then
    // 384. The last entry is where a further row would start, so there is one more top than
    // heights, and no rows still give the start.
    EXPECT_EQ(StackedRowTops(16, {64, 140, 140}, 8), (std::vector<float>{16, 88, 236, 384}));
    EXPECT_EQ(StackedRowTops(16, {}, 8), (std::vector<float>{16}));
}

TEST(RowWindowTest, TheRowsWithinTheMarginOfTheViewportAreShown) {
    // Ten rows of 100 from 0, 10 apart: row i spans [110 i, 110 i + 100].
    const std::vector<float> heights(10, 100);
    // With a margin of 50 the limits are inclusive. At scroll 150 row 0 ends at 100 = 150 - 50 and
    // is kept; at 151 it is not. With a viewport of 280 row 3 starts at 330 = 280 + 50 and is
    // kept; at 279 it is not.
    const std::vector<float> tops = StackedRowTops(0, heights, 10);
    struct Case {
        const char* what;
        float scroll;
        float viewport;
        RowRange range;
    } cases[] = {
        {"top of the list", 0, 300, {0, 3}},
        {"a row just above within the margin", 150, 300, {0, 4}},
        {"a row above beyond the margin", 151, 300, {1, 4}},
        {"a row below within the margin", 0, 280, {0, 3}},
        {"a row below beyond the margin", 0, 279, {0, 2}},
        {"the whole list", 0, 2000, {0, 9}},
        {"bottom of the list", 900, 300, {7, 9}},
        {"every row above", 5000, 300, {10, 10}},
        {"no room", 0, 0, {0, 0}},
    };
    // Both ends of a range are included. Past the end the range is {10, 10} and for an empty list
    // {0, 0}, indices with no row behind them, so code walking a range must also stop at the row
    // count.
    for (const Case& test : cases)
        EXPECT_EQ(VisibleRows(tops, heights, test.scroll, test.viewport, 50), test.range) << test.what;
    EXPECT_EQ(VisibleRows({0}, {}, 0, 300, 50), (RowRange{0, 0})) << "an empty list";
}

}  // namespace
