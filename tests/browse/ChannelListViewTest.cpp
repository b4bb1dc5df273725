// ChannelListView on a real catalogue: grouping with one open category, rank-and-name order, the
// filters, pooled rows while a long list scrolls, the sticky header, parent mode, the row actions with
// their toasts, and taps reaching onChannelClicked.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <string>
#include <vector>

#include "ChannelListFixture.h"
#include "RecordingChannelForm.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "notify/NotificationViewBinder.h"
#include "parent/ParentAdminUiOrchestrator.h"

using namespace eng;
using Strings = std::vector<std::string>;

namespace {

// These tests run the whole list against a real catalogue and act on it as a user would, by
// tapping, scrolling and switching parent mode. A test writes the list files, starts the catalogue
// and any services it needs, then starts the list, with options set before it wakes. What the list
// should contain is read from its rows, which cover the full length; what is drawn is read from
// its visible items and headers, which exist only near the viewport. That is why the helpers
// scroll before they tap, and why row views are looked up again after a change.
class ChannelListViewTest : public ChannelListFixture {
protected:
    std::string HeaderText(int rowIndex) const {
        auto found = list->VisibleHeaders().find(rowIndex);
        // A row away from the viewport has no header object, and the entry's object may be null.
        // The placeholder then makes the comparison fail with a readable text instead of following
        // a null pointer.
        if (found == list->VisibleHeaders().end() || !found->second) return "<none>";
        return found->second->GetComponentInChildren<Text>(true)->GetText();
    }
    // Scrolls the header into view and taps it.
    void TapHeader(const std::string& category) {
        const auto& rows = list->Rows();
        for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
            // The category is compared exactly here, case included, so a test can choose between
            // "dessins" and "Dessins".
            if (rows[index].type != ChannelListView::RowType::Header || rows[index].category != category)
                continue;
            // The header ends up 300 below the top of the viewport, clear of the sticky copy at
            // the top edge. Headers less than 300 down the content are tapped with the list at
            // offset 0.
            ScrollTo(std::max(0.0f, list->RowTop(index) - 300));
            ASSERT_TRUE(list->VisibleHeaders().contains(index));
            input.TapObject(
                list->VisibleHeaders().at(index)->GetComponentInChildren<Button>(true)->GameObject());
            // The tap changes the rows that this loop is walking by reference, so it must not go
            // on with the old index.
            return;
        }
        ADD_FAILURE() << "no header " << category;
    }
    // The newest toast's key (its template's name), title and message.
    static Strings LastToast(const NotificationManager& toasts) {
        auto shown = toasts.ActiveToasts();
        // With no toast shown there is no front element to read; this placeholder fails the
        // comparison instead.
        if (shown.empty()) return {"<no toast>"};
        auto* binder = shown.front()->GetComponent<NotificationViewBinder>();
        return {shown.front()->Name(), binder->titleText->GetText(), binder->messageText->GetText()};
    }
};

TEST_F(ChannelListViewTest, GroupsSortByRankThenNameWithOneCategoryOpenAtATime) {
    // "dessins" and "Dessins" differ only in case and keep separate headers. "  Zoo " is trimmed
    // into "Zoo", and a blank category becomes "(Sans catégorie)".
    WriteBase({Channel("z1", "Zèbres", "  Zoo "), Channel("d1", "bulles", "dessins", 1),
               Channel("d2", "Abeilles", "dessins", 1), Channel("d3", "Castors", "dessins", 4),
               Channel("D1", "Lune", "Dessins", 2), Channel("n1", "Sans rien", "   "),
               Channel("z2", "Alligators", "Zoo", 3)});
    StartCatalogue();
    StartList();

    // "(Sans catégorie)" sorts first, so it is the one open at first display.
    EXPECT_EQ(RowLabels(), (Strings{"[(Sans catégorie)]", "Sans rien", "[dessins]", "[Dessins]", "[Zoo]"}));
    EXPECT_EQ(HeaderText(2), "dessins");
    EXPECT_EQ(VisibleRowOf("n1")->title->GetText(), "Sans rien");

    // The open flags ignore case: both spellings open together, the first category closes.
    TapHeader("Dessins");
    // Inside "dessins", Castors leads with rank 4, then Abeilles and bulles share rank 1 and
    // follow by name. The first category has closed, so Sans rien has no row.
    EXPECT_EQ(RowLabels(), (Strings{"[(Sans catégorie)]", "[dessins]", "Castors", "Abeilles", "bulles",
                                    "[Dessins]", "Lune", "[Zoo]"}));
    EXPECT_EQ(list->ExpandedCategory(), "Dessins");

    TapHeader("Zoo");
    EXPECT_EQ(RowLabels(),
              (Strings{"[(Sans catégorie)]", "[dessins]", "[Dessins]", "[Zoo]", "Alligators", "Zèbres"}));

    // Closing the open category in single mode opens the first one again.
    TapHeader("Zoo");
    EXPECT_EQ(RowLabels(), (Strings{"[(Sans catégorie)]", "Sans rien", "[dessins]", "[Dessins]", "[Zoo]"}));
}

TEST_F(ChannelListViewTest, HeadersCountTheirChannelsAndTurnTheirChevronWhenOpen) {
    std::vector<ChannelItem> channels{Channel("a1", "Abeilles", "Animaux"),
                                      Channel("a2", "Castors", "Animaux")};
    // Six rows under the second header make the list long enough to scroll that header past the
    // top later in the test.
    for (int i = 0; i < 6; ++i) channels.push_back(Channel("m" + std::to_string(i), "Lune", "Musique"));
    channels.push_back(Channel("o1", "Merles", "Oiseaux"));
    WriteBase(channels);
    StartCatalogue();
    StartList();
    // Only headers with a view are searched, and the result is null for the others. The two
    // helpers below use it unchecked, so they may be asked only about categories near the
    // viewport.
    auto header = [this](const std::string& category) -> SceneObject* {
        for (const auto& [index, object] : list->VisibleHeaders())
            if (list->Rows()[index].category == category) return object.Get();
        return nullptr;
    };
    auto count = [&](const std::string& category) {
        return header(category)
            ->GetTransform()
            ->Find("Bar/Count")
            ->GameObject()
            ->GetComponent<Text>()
            ->GetText();
    };
    auto turn = [&](const std::string& category) {
        return header(category)->GetTransform()->Find("Bar/Chevron")->LocalEulerAngles().z;
    };
    EXPECT_EQ(count("Animaux"), "2 chaînes");
    EXPECT_EQ(count("Musique"), "6 chaînes");
    EXPECT_EQ(count("Oiseaux"), "1 chaîne");
    // Adding 360 and taking the remainder makes -90 and 270 the same angle, so either way of
    // reporting the quarter turn passes. A closed chevron stays at 0.
    EXPECT_NEAR(std::fmod(turn("Animaux") + 360, 360), 270, 0.01);
    EXPECT_NEAR(turn("Musique"), 0, 0.01);

    // Opening the other category turns both chevrons; the closed one still counts its channels.
    TapHeader("Musique");
    EXPECT_EQ(count("Animaux"), "2 chaînes");
    EXPECT_NEAR(turn("Animaux"), 0, 0.01);
    EXPECT_NEAR(std::fmod(turn("Musique") + 360, 360), 270, 0.01);
    // The header of Musique starts at 276: 16 of padding, 188 for the band, then 64 + 8 for the
    // header of Animaux. At offset 300 its top has left the viewport, and the sticky copy must
    // carry its count.
    ScrollTo(300);
    SceneObject* sticky = list->stickyHeaderRoot->GameObject();
    ASSERT_TRUE(sticky->ActiveSelf());
    EXPECT_EQ(sticky->GetTransform()->Find("Bar/Count")->GameObject()->GetComponent<Text>()->GetText(),
              "6 chaînes");
}

TEST_F(ChannelListViewTest, WithoutSingleModeEveryCategoryStartsClosedAndSeveralOpen) {
    WriteBase({Channel("a", "A", "Animaux"), Channel("b", "B", "Bateaux")});
    StartCatalogue();
    // The option is set before the list wakes, so the first build already leaves all categories
    // closed.
    StartList([](ChannelListView& view) { view.singleExpanded = false; });
    EXPECT_EQ(RowLabels(), (Strings{"[Animaux]", "[Bateaux]"}));
    TapHeader("Animaux");
    TapHeader("Bateaux");
    EXPECT_EQ(RowLabels(), (Strings{"[Animaux]", "A", "[Bateaux]", "B"}));
}

struct SortCase {
    bool byRank;
    bool byName;
    Strings expected;
};

// Each parameter gives one pair of sort switches and the order they should produce for the same
// five channels.
class ChannelListSortTest : public ChannelListViewTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ChannelListSortTest, FlatListOrder) {
    // Ranks clamp into 1..4, so 9 ranks with 4 and 0 with 1.
    WriteBase({Channel("1", "delta", "", 1), Channel("2", "Bravo", "", 9), Channel("3", "alpha", "", 4),
               Channel("4", "Charlie", "", 0), Channel("5", "écho", "", 3)});
    StartCatalogue();
    StartList([](ChannelListView& view) {
        // Without grouping there are no headers, so the labels are the channel names alone.
        view.groupByCategory = false;
        view.sortByUserPrefFirst = GetParam().byRank;
        view.sortAlphabetically = GetParam().byName;
    });
    Strings names = RowLabels();
    if (GetParam().byRank && !GetParam().byName) {
        // Equal ranks may come in any order: compare the rank bands only.
        std::sort(names.begin(), names.begin() + 2);
        // The bands are the first two names (rank 4), then écho alone at index 2 (rank 3), then
        // the two of rank 1. std::sort compares bytes and puts capitals first, which is why the
        // expected list has Bravo before alpha in this mode.
        std::sort(names.begin() + 3, names.end());
    }
    EXPECT_EQ(names, GetParam().expected);
}

// By name the list ignores case and accents, so alpha comes before Bravo and écho after delta.
// With both switches off the order of the file stays.
INSTANTIATE_TEST_SUITE_P(
    Modes, ChannelListSortTest,
    ::testing::Values(SortCase{true, true, {"alpha", "Bravo", "écho", "Charlie", "delta"}},
                      SortCase{true, false, {"Bravo", "alpha", "écho", "Charlie", "delta"}},
                      SortCase{false, true, {"alpha", "Bravo", "Charlie", "delta", "écho"}},
                      SortCase{false, false, {"delta", "Bravo", "alpha", "Charlie", "écho"}}));

TEST_F(ChannelListViewTest, SearchAndLanguageFilter) {
    // Each of the first four channels holds "zoo" in a different field: name, category, address
    // and id. The fifth has it in none and also has no language.
    ChannelItem byName = Channel("c1", "Le ZOO de Lyon", "Sorties");
    byName.lang = {"FR"};
    ChannelItem byCategory = Channel("c2", "Girafes", "zoologie");
    byCategory.lang = {"en", "fr"};
    ChannelItem byUrl = Channel("c3", "Singes", "Animaux");
    byUrl.url = "https://zoo.example/singes";
    ChannelItem byId = Channel("zoo-4", "Pandas", "Animaux");
    byId.lang = {"de"};
    WriteBase({byName, byCategory, byUrl, byId, Channel("c5", "Bateaux", "Mer")});
    StartCatalogue();
    StartList([](ChannelListView& view) { view.groupByCategory = false; });

    struct Case {
        const char* search;
        const char* lang;
        Strings expected;
    };
    const Case cases[] = {
        {"  ZOO ", "", {"Girafes", "Le ZOO de Lyon", "Pandas", "Singes"}},
        {"", "fr", {"Girafes", "Le ZOO de Lyon"}},
        {"zoo", "DE", {"Pandas"}},
        {"", "", {"Bateaux", "Girafes", "Le ZOO de Lyon", "Pandas", "Singes"}},
        {"baleine", "", {}},
    };
    // One list serves all the cases, so each must replace both filters of the case before. The
    // rows are read without running a frame, so the setters have to rebuild them at once. "zoo"
    // with "DE" leaves only Pandas, matched by its id and its language.
    for (const Case& c : cases) {
        list->SetSearch(c.search);
        list->SetLanguage(c.lang);
        EXPECT_EQ(RowLabels(), c.expected) << "search '" << c.search << "', language '" << c.lang << "'";
    }
}

TEST_F(ChannelListViewTest, LongListReusesAFewPooledRowsAndKeepsTheStickyHeaderRight) {
    std::vector<ChannelItem> channels;
    for (int i = 0; i < 60; ++i) {
        // The leading zero makes the order by name the same as the order by number, so "Chaîne 59"
        // is sure to be the last row.
        std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        channels.push_back(Channel("c" + number, "Chaîne " + number, "Dessins"));
    }
    WriteBase(channels);
    StartCatalogue();
    StartList();
    // One header and sixty channels; the only category is open from the start.
    ASSERT_EQ(list->Rows().size(), 61u);

    // Paddings, band (180 + 8), one header, sixty rows and the gaps between rows.
    float expectedHeight = 16 + 188 + 64 + 60 * 140 + 60 * 8 + 16;
    // The sum is 16 + 188 + 64 + 8400 + 480 + 16 = 9164. Sixty-one rows have sixty gaps between
    // them.
    EXPECT_FLOAT_EQ(list->content->GetRect().height, expectedHeight);
    RectTransform* sticky = list->stickyHeaderRoot.Get();
    EXPECT_FALSE(sticky->GameObject()->ActiveSelf()) << "hidden while the band is in view";

    size_t mostRows = 0;
    // A row and its gap take 148, and 97 shares no factor with that, so the steps stop at many
    // different positions within a row. The last offset allowed is 9164 - 720 = 8444.
    for (float offset = 0; offset <= expectedHeight - 720; offset += 97) {
        ScrollTo(offset);
        mostRows = std::max(mostRows, RowObjectCount());
        for (const auto& [index, view] : list->VisibleItems()) {
            const auto& row = list->Rows()[index];
            // A pooled view moves from row to row, so it must carry the channel of the row it now
            // stands for, not the one it showed before.
            ASSERT_EQ(view->Data(), row.item) << "row " << index << " at offset " << offset;
            auto* rect = static_cast<RectTransform*>(view->GetTransform());
            // Anchored y grows upwards while RowTop counts downwards, hence the minus sign.
            EXPECT_FLOAT_EQ(-rect->AnchoredPosition().y, list->RowTop(index));
            float top = list->RowTop(index) - offset;
            EXPECT_TRUE(top <= 720 + 50 && top + 140 >= -50)
                << "row " << index << " is far from the viewport";
        }
        // Outside parent mode the copy appears once half of the 180 band has gone past the top: 16
        // of padding + 90 = 106.
        bool stickyShown = offset >= 16 + 90;
        ASSERT_EQ(sticky->GameObject()->ActiveSelf(), stickyShown) << "offset " << offset;
    }
    // The viewport holds about six rows; the template is one of the counted objects.
    EXPECT_LE(mostRows, 9u);
    // The lower bound guards against a list that passes the upper one by drawing hardly any rows.
    EXPECT_GE(mostRows, 6u);
    EXPECT_EQ(list->stickyHeaderText->GetText(), "Dessins");
    // As a child of the viewport, not of the content, the copy stays at the top while the rows
    // move.
    EXPECT_EQ(sticky->Parent(), viewport);
    EXPECT_FLOAT_EQ(sticky->AnchoredPosition().y, 0);

    ScrollTo(expectedHeight - 720);
    EXPECT_EQ(list->VisibleItems().rbegin()->second->title->GetText(), "Chaîne 59");
    // The jump to the very end must be served from the rows already made.
    EXPECT_LE(RowObjectCount(), mostRows);
}

TEST_F(ChannelListViewTest, ParentModeListsHiddenChannelsWithAdminButtonsAndTheAddTile) {
    WriteBase({Channel("a", "Abeilles", "Animaux"), Channel("h", "Hiboux", "Animaux", 1, false)});
    StartCatalogue();
    ParentAdminModeService* mode = StartParentMode();
    StartList();

    EXPECT_EQ(RowLabels(), (Strings{"[Animaux]", "Abeilles"}));
    ChannelListItem* row = VisibleRowOf("a");
    EXPECT_FALSE(row->adminButtonsRoot->ActiveSelf());
    EXPECT_TRUE(row->mainButton->Interactable());
    ASSERT_TRUE(list->KidsHeaderInstance());
    EXPECT_TRUE(list->KidsHeaderInstance()->ActiveSelf());
    // No add tile is made until parent mode needs one.
    EXPECT_FALSE(list->AddItemInstance());

    mode->Enter();
    // The list is read after a frame, when it has been rebuilt for the new mode with the hidden
    // channel included.
    engine.RunFrames(1);
    EXPECT_EQ(RowLabels(), (Strings{"[Animaux]", "Abeilles", "Hiboux"}));
    // The rebuild may give a channel another pooled view, so the row is looked up again instead of
    // using the old pointer.
    row = VisibleRowOf("a");
    EXPECT_TRUE(row->adminButtonsRoot->ActiveSelf());
    EXPECT_FALSE(row->mainButton->Interactable());
    EXPECT_TRUE(row->hideButton->GameObject()->ActiveSelf());
    EXPECT_TRUE(VisibleRowOf("h")->unhideButton->GameObject()->ActiveSelf());
    EXPECT_FALSE(list->KidsHeaderInstance()->ActiveSelf());

    // The add tile takes the room above the rows, ending 8 above the first row.
    ASSERT_TRUE(list->AddItemInstance());
    EXPECT_TRUE(list->AddItemInstance()->ActiveSelf());
    auto* tile = static_cast<RectTransform*>(list->AddItemInstance()->GetTransform());
    float rowsTop = 16 + 160 + 8;
    // The rows start at 16 + 160 + 8 = 184: the padding, the tile and its gap. The tile itself
    // starts at 184 - 160 - 8 = 16, right after the padding.
    EXPECT_FLOAT_EQ(list->RowTop(0), rowsTop);
    EXPECT_FLOAT_EQ(-tile->AnchoredPosition().y, rowsTop - 160 - 8);
    // The three rows have two gaps between them: 184 + 64 + 280 + 16 + 16 = 560.
    EXPECT_FLOAT_EQ(list->content->GetRect().height, rowsTop + 64 + 140 + 140 + 2 * 8 + 16);

    mode->Exit();
    engine.RunFrames(1);
    EXPECT_EQ(RowLabels(), (Strings{"[Animaux]", "Abeilles"}));
    // Leaving parent mode switches the tile off but keeps the object, so it is still there to be
    // asked.
    EXPECT_FALSE(list->AddItemInstance()->ActiveSelf());
    EXPECT_FALSE(VisibleRowOf("a")->adminButtonsRoot->ActiveSelf());
}

TEST_F(ChannelListViewTest, InParentModeTheStickyHeaderWaitsUntilTheOpenHeaderAndTheAddTileAreScrolledAway) {
    std::vector<ChannelItem> channels;
    for (int i = 0; i < 20; ++i) channels.push_back(Channel("c" + std::to_string(i), "Chaîne", "Dessins"));
    WriteBase(channels);
    StartCatalogue();
    // Parent mode is on before the list starts, so the first build already includes the add tile.
    StartParentMode()->Enter();
    StartList();
    ASSERT_TRUE(list->AddItemInstance());
    auto* tile = static_cast<RectTransform*>(list->AddItemInstance()->GetTransform());
    SceneObject* sticky = list->stickyHeaderRoot->GameObject();
    const float headerTop = list->RowTop(0);
    EXPECT_FALSE(sticky->ActiveSelf()) << "the open header and the add tile are in view";

    // The offsets fall on both sides of the header's top, one unit before and one after, then far
    // below it. The last one goes back up to 40, so the copy must also disappear again.
    for (float offset : {0.0f, 100.0f, headerTop - 1, headerTop + 1, headerTop + 300, 40.0f}) {
        ScrollTo(offset);
        // The tile's bottom is its top plus its height of 160, in the same downward measure as the
        // scroll offset. A bottom no greater than the offset means the whole tile is above the
        // viewport, so the copy at the top edge cannot cover it.
        const float tileBottom = -tile->AnchoredPosition().y + 160;
        bool headerScrolledAway = headerTop < offset;
        EXPECT_EQ(sticky->ActiveSelf(), headerScrolledAway) << "offset " << offset;
        if (sticky->ActiveSelf()) {
            EXPECT_LE(tileBottom, offset) << "the copy lies over the add tile";
        }
    }
}

TEST_F(ChannelListViewTest, AMissingAddTileTemplateIsReportedOnceAcrossRebuilds) {
    testing_support::LogCapture logs;
    WriteBase({Channel("a", "Abeilles", "Animaux")});
    StartCatalogue();
    ParentAdminModeService* mode = StartParentMode();
    StartList([](ChannelListView& view) { view.addItemTemplate = nullptr; });
    // Each round enters and leaves parent mode with a frame after both, so the list needs the tile
    // three times over while its template is null.
    for (int i = 0; i < 3; ++i) {
        mode->Enter();
        engine.RunFrames(1);
        mode->Exit();
        engine.RunFrames(1);
    }
    const std::string warning = "[ChannelListView] addItemTemplate non assigné : pas de tuile d'ajout.";
    const auto texts = logs.Texts(LogLevel::Warning);
    // Whole messages are counted, so a second identical warning fails the test, and so does none
    // at all.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), warning), 1);
}

TEST_F(ChannelListViewTest, HideUnhideAndDeleteChangeTheCatalogueAndShowTheirToasts) {
    // The channel from the base file is the one to hide and show again; those from the user file
    // can be deleted.
    WriteBase({Channel("base", "Baleines", "Mer")});
    WriteUser({Channel("mine", "Méduses", "Mer"), Channel("gone", "Poulpes", "Mer")});
    StartCatalogue();
    // Hide, show and delete belong to the admin buttons, so parent mode has to be on before the
    // rows are tapped.
    StartParentMode()->Enter();
    NotificationManager* toasts = StartToasts();
    StartList();

    input.TapObject(VisibleRowOf("base")->hideButton->GameObject());
    EXPECT_FALSE(CatalogueChannel("base")->enabled);
    EXPECT_EQ(LastToast(*toasts), (Strings{"Toast_info", "Chaîne masquée", "“Baleines” n’apparaît plus."}));
    // The row is looked up again because hiding the channel changes the catalogue that the list
    // shows.
    ChannelListItem* hidden = VisibleRowOf("base");
    ASSERT_TRUE(hidden) << "hidden channels stay listed in parent mode";
    EXPECT_TRUE(hidden->unhideButton->GameObject()->ActiveSelf());

    engine.Advance(3);
    input.TapObject(hidden->unhideButton->GameObject());
    EXPECT_TRUE(CatalogueChannel("base")->enabled);
    EXPECT_EQ(LastToast(*toasts),
              (Strings{"Toast_info", "Chaîne ré-affichée", "“Baleines” est à nouveau visible."}));

    engine.Advance(3);
    ChannelListItem* mine = VisibleRowOf("mine");
    ASSERT_TRUE(mine->deleteButton->GameObject()->ActiveSelf());
    input.TapObject(mine->deleteButton->GameObject());
    EXPECT_FALSE(CatalogueChannel("mine"));
    // The row has gone right after the tap, without another frame being asked for here.
    EXPECT_FALSE(VisibleRowOf("mine"));
    EXPECT_EQ(LastToast(*toasts), (Strings{"Toast_success", "Chaîne supprimée", "“Méduses” a été retirée."}));

    // A row whose channel is gone meanwhile: the catalogue refuses and a warning toast says so.
    engine.Advance(3);
    // The view is taken before the channel is removed, and no frame runs between the removal and
    // the next tap, so the old row is still there to receive it. The warning can name “Poulpes”
    // only from what the row kept, since the catalogue no longer has the channel.
    ChannelListItem* stale = VisibleRowOf("gone");
    ASSERT_TRUE(catalogue->Remove("gone"));
    input.TapObject(stale->deleteButton->GameObject());
    EXPECT_EQ(LastToast(*toasts), (Strings{"Toast_warning", "Suppression impossible",
                                           "La chaîne “Poulpes” n’a pas été trouvée."}));
}

TEST_F(ChannelListViewTest, TappingARowRaisesOnChannelClickedOnlyOutsideParentMode) {
    WriteBase({Channel("a", "Abeilles", "Animaux"), Channel("b", "Baleines", "Animaux")});
    StartCatalogue();
    ParentAdminModeService* mode = StartParentMode();
    StartList();
    std::vector<std::string> opened;
    // The listener writes into a local vector by reference, so that vector has to outlive the last
    // tap.
    list->onChannelClicked.AddListener(
        [&](std::shared_ptr<const ChannelItem> item) { opened.push_back(item->id); });

    input.TapObject(VisibleRowOf("b")->mainButton->GameObject());
    EXPECT_EQ(opened, Strings{"b"});

    mode->Enter();
    engine.RunFrames(1);
    // The other channel is tapped this time: if the click got through, "a" would be added and the
    // comparison would fail.
    input.TapObject(VisibleRowOf("a")->mainButton->GameObject());
    EXPECT_EQ(opened, Strings{"b"});
}

TEST_F(ChannelListViewTest, EditAndAddTileFillTheFormAndShowItsCanvas) {
    WriteBase({Channel("a", "Abeilles", "Animaux")});
    StartCatalogue();
    StartParentMode()->Enter();
    SceneObject* listCanvas = SceneObject::Create("ListCanvas");
    SceneObject* formCanvas = SceneObject::Create("FormCanvas");
    auto* form = formCanvas->AddComponent<RecordingChannelForm>();
    auto* orchestrator = SceneObject::Create("ParentUi")->AddComponent<ParentAdminUiOrchestrator>();
    orchestrator->canvasChannelsList = listCanvas;
    orchestrator->canvasChannelForm = formCanvas;
    StartList();
    // The form is assigned after the list has started, so the list must look at this field when a
    // button is used and not only when it wakes.
    list->formView = form;

    // Both controls are found once, before the first tap, so opening the form must not destroy the
    // list's views. The canvases here are stand-alone objects that do not contain the list, which
    // is why the second control can be tapped after the list canvas was switched off. ShowList
    // restores the starting state, so each control has to open the form by itself.
    for (SceneObject* control : {VisibleRowOf("a")->editButton->GameObject(),
                                 list->AddItemInstance()->GetComponentInChildren<Button>()->GameObject()}) {
        orchestrator->ShowList();
        ASSERT_FALSE(formCanvas->ActiveSelf());
        input.TapObject(control);
        EXPECT_TRUE(formCanvas->ActiveSelf()) << control->Name();
        EXPECT_FALSE(listCanvas->ActiveSelf()) << control->Name();
    }
    // One call for each tap, in the order of the loop: edit with the channel's id, then a new
    // channel.
    EXPECT_EQ(form->calls, (std::vector<std::string>{"edit a", "new"}));
}

TEST_F(ChannelListViewTest, EditWithoutAFormWarnsAndStaysOnTheList) {
    WriteBase({Channel("a", "Abeilles", "Animaux")});
    StartCatalogue();
    StartParentMode()->Enter();
    SceneObject* formCanvas = SceneObject::Create("FormCanvas");
    // The canvas starts switched off, and the orchestrator could show it. With only the form
    // reference unset, the check that it stays off means that the list gave up before asking for
    // the screen change.
    formCanvas->SetActive(false);
    auto* orchestrator = SceneObject::Create("ParentUi")->AddComponent<ParentAdminUiOrchestrator>();
    orchestrator->canvasChannelForm = formCanvas;
    StartList();
    input.TapObject(VisibleRowOf("a")->editButton->GameObject());
    EXPECT_FALSE(formCanvas->ActiveSelf());
    EXPECT_TRUE(engine.log().Contains(
        "[ChannelListView] Impossible d'ouvrir le formulaire d'édition: formView non assigné."));
}

TEST_F(ChannelListViewTest, ScrollToIdOpensTheCategoryClearsFiltersAndCentresTheRow) {
    std::vector<ChannelItem> channels = {Channel("a", "Abeilles", "Animaux")};
    for (int i = 0; i < 12; ++i)
        channels.push_back(Channel("m" + std::to_string(i), "Mer " + std::to_string(10 + i), "Mer"));
    WriteBase(channels);
    StartCatalogue();
    StartList();
    // This search leaves no row for the Mer channels, so the jump below can succeed only by
    // clearing it.
    list->SetSearch("abeilles");

    // The id is given in capitals although the channel is "m7": the lookup ignores case.
    list->ScrollToId("M7", true, false, true, true);
    EXPECT_EQ(list->ExpandedCategory(), "Mer");
    // Two headers and the twelve Mer channels; Animaux has closed, so Abeilles has no row.
    EXPECT_EQ(list->Rows().size(), 14u) << "the search was cleared";
    int index = 2 + 7;  // two headers, then Mer 10 .. Mer 17
    ASSERT_EQ(list->Rows()[index].item->id, "m7");
    // Row 9 lies 1180 below the first row: two headers of 64 + 8 and seven channels of 140 + 8.
    // Taking away half of the room left around a row, (720 - 140) / 2 = 290, gives 890. A positive
    // anchored y moves the content up.
    float target = list->RowTop(index) - list->RowTop(0) - (720 - 140) / 2.0f;
    EXPECT_FLOAT_EQ(list->content->AnchoredPosition().y, target);
    EXPECT_TRUE(VisibleRowOf("m7"));

    // Cut by optionalMaxItems: there is no row, nothing moves.
    list->optionalMaxItems = 3;
    // The new limit is applied by a rebuild, which has to come before the jump so that m5, sixth
    // by name, no longer has a row.
    list->RefreshData();
    list->ScrollToId("m5", true, false, true, true);
    EXPECT_FLOAT_EQ(list->content->AnchoredPosition().y, target);
    // The limit of 3 counts channels only: both headers are still listed beside the three rows.
    EXPECT_EQ(RowLabels(), (Strings{"[Animaux]", "[Mer]", "Mer 10", "Mer 11", "Mer 12"}));
}

TEST_F(ChannelListViewTest, AnEmptyCatalogueGivesOnlyThePaddingsAndTheBand) {
    WriteBase({});
    StartCatalogue();
    StartList();
    EXPECT_TRUE(list->Rows().empty());
    // With no rows there are no gaps either, so the height is 16 + 188 + 16 = 220.
    EXPECT_FLOAT_EQ(list->content->GetRect().height, 16 + 188 + 16);
}

}  // namespace
