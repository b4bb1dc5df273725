// ChannelListItem: the heart and the rank it sends, the buttons by ownership, hidden and parent-mode
// opacity, aspect parsing, thumbnails through the catalogue and a late picture after a rebind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelListFixture.h"
#include "browse/ChannelListItem.h"
#include "browse/DefaultChannelListTemplates.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

class ChannelListItemTest : public ChannelListFixture {
protected:
    // An active row made from the default template (which dims its open area), outside any list.
    ChannelListItem* MakeRow(bool withDimGroup = false) {
        ChannelListItem* row = Instantiate(*CreateDefaultChannelRowTemplate(nullptr));
        if (!withDimGroup) row->dimGroup = nullptr;
        row->GameObject()->SetActive(true);
        return row;
    }
    float RootAlpha(const ChannelListItem& row) const { return row.GetComponent<CanvasGroup>()->alpha; }
    // Loads channel `id`'s picture on a row of its own until it shows: a load of it started earlier has
    // then had the time to end too.
    bool LoadOnAnotherRow(const std::string& id) {
        ChannelListItem* witness = MakeRow();
        witness->Bind(CatalogueChannel(id), {});
        return engine.RunUntilReal([&] { return !witness->loadingIndicator->ActiveSelf(); });
    }
};

TEST(ChannelListItemAspect, ParsesRatiosAndNumbers) {
    // 4:3 divides to 1.3333334. Anything that gives no positive ratio falls back to 16:9,
    // 1.7777778: a zero divisor, a negative number, text, an empty string or a third part. One
    // leading plus is accepted on each number, but not a doubled or mixed sign.
    const std::pair<const char*, float> cases[] = {{"4:3", 1.3333334f},
                                                   {"2", 2},
                                                   {"16:9", 1.7777778f},
                                                   {"16:0", 1.7777778f},
                                                   {"abc", 1.7777778f},
                                                   {"-2", 1.7777778f},
                                                   {"", 1.7777778f},
                                                   {"1:2:3", 1.7777778f},
                                                   {"1.5", 1.5f},
                                                   {"+4:+3", 1.3333334f},
                                                   {"+2", 2},
                                                   {"+-2", 1.7777778f},
                                                   {"++2", 1.7777778f},
                                                   {"+", 1.7777778f}};
    for (const auto& [aspect, expected] : cases)
        EXPECT_FLOAT_EQ(ChannelListItem::ParseAspect(aspect), expected) << aspect;
}

TEST_F(ChannelListItemTest, HeartSendsRanksAndMakesABaseChannelAUserChannel) {
    WriteBase({Channel("fav", "Favori", "", 4), Channel("base", "Base")});
    StartCatalogue();
    ChannelListItem* row = MakeRow();

    row->Bind(CatalogueChannel("fav"), {});
    EXPECT_TRUE(row->heartToggle->IsOn());
    // Switching the heart off stores rank 1. Switching it on stores 3, so the original rank 4 does
    // not come back.
    row->heartToggle->SetIsOn(false);
    EXPECT_EQ(CatalogueChannel("fav")->userPref, 1);
    row->heartToggle->SetIsOn(true);
    EXPECT_EQ(CatalogueChannel("fav")->userPref, 3);

    row->Bind(CatalogueChannel("base"), {});
    EXPECT_FALSE(row->heartToggle->IsOn());
    EXPECT_TRUE(row->hideButton->GameObject()->ActiveSelf());
    EXPECT_FALSE(row->deleteButton->GameObject()->ActiveSelf());
    row->heartToggle->SetIsOn(true);
    // The heart's rank change has made this a user channel. Binding the channel again, freshly
    // looked up, makes the row choose its buttons anew: delete in place of hide.
    row->Bind(CatalogueChannel("base"), {});
    EXPECT_FALSE(row->hideButton->GameObject()->ActiveSelf());
    EXPECT_TRUE(row->deleteButton->GameObject()->ActiveSelf());
}

TEST_F(ChannelListItemTest, HiddenChannelIsMarkedAndDimmedAndParentModeDimsTheWholeRow) {
    WriteBase({Channel("h", "Caché", "", 1, false), Channel("v", "Visible")});
    StartCatalogue();
    ParentAdminModeService* mode = StartParentMode();
    ChannelListItem* dimmed = MakeRow(true);
    ChannelListItem* plain = MakeRow();

    dimmed->Bind(CatalogueChannel("h"), {});
    EXPECT_TRUE(dimmed->unhideButton->GameObject()->ActiveSelf());
    EXPECT_FALSE(dimmed->hideButton->GameObject()->ActiveSelf());
    EXPECT_TRUE(dimmed->hiddenMark->Enabled());
    // The hidden channel fades only the dim group here, to 0.35, with parent mode still off.
    EXPECT_FLOAT_EQ(dimmed->dimGroup->alpha, 0.35f);

    plain->Bind(CatalogueChannel("h"), {});
    // The row was bound before the mode changed and is not bound again, so it has to follow Enter
    // and Exit by itself.
    mode->Enter();
    EXPECT_FLOAT_EQ(RootAlpha(*plain), 0.55f);
    EXPECT_TRUE(plain->adminButtonsRoot->ActiveSelf());
    EXPECT_FALSE(plain->mainButton->Interactable());
    // The title and the button's image must both stop taking pointer hits; one left on makes the
    // expression true.
    EXPECT_FALSE(plain->title->raycastTarget || plain->mainButton->GetComponent<Image>()->raycastTarget);
    mode->Exit();
    EXPECT_FLOAT_EQ(RootAlpha(*plain), 1);
    EXPECT_TRUE(plain->mainButton->Interactable());

    plain->Unbind();
    EXPECT_FALSE(plain->Data());
    EXPECT_FALSE(plain->hiddenMark->Enabled());
    EXPECT_FALSE(plain->adminButtonsRoot->ActiveSelf());
}

TEST_F(ChannelListItemTest, ThumbnailLoadsThroughTheCatalogueAndALatePictureIsDropped) {
    ChannelItem pictured = Channel("p", "Image");
    pictured.image.src = WritePicture("red", {0.9f, 0.1f, 0.1f, 1});
    pictured.image.aspect = "4:3";
    WriteBase({pictured, Channel("none", "Sans image")});
    StartCatalogue();
    ChannelListItem* row = MakeRow();

    row->Bind(CatalogueChannel("p"), {});
    EXPECT_FLOAT_EQ(row->aspectFitter->aspectRatio, 4.0f / 3);
    EXPECT_TRUE(row->loadingIndicator->ActiveSelf());
    ASSERT_TRUE(engine.RunUntilReal([&] { return !row->loadingIndicator->ActiveSelf(); }));
    ASSERT_TRUE(row->thumbnail->GetTexture());
    EXPECT_EQ(row->thumbnail->GetTexture()->GetPixel(0, 0).r, 229);

    // Rebound at once to a channel without a picture: the first load's picture must not come back, even
    // once a load of the same picture started after it, on another row, has ended.
    row->Bind(CatalogueChannel("p"), {});
    row->Bind(CatalogueChannel("none"), {});
    ASSERT_TRUE(LoadOnAnotherRow("p"));
    engine.RunFrames(2);
    EXPECT_EQ(row->thumbnail->GetTexture(), row->errorTexture);
}

TEST_F(ChannelListItemTest, ARowBoundWhileHiddenLoadsItsPictureWhenShown) {
    ChannelItem pictured = Channel("p", "Image");
    pictured.image.src = WritePicture("green", {0.1f, 0.8f, 0.2f, 1});
    WriteBase({pictured});
    StartCatalogue();
    SceneObject* screen = SceneObject::CreateWith<RectTransform>("Screen");
    ChannelListItem* row = MakeRow();
    row->GetTransform()->SetParent(screen->GetTransform(), false);

    // Bound behind another screen (the list rebuilt while the form shows), and hidden again mid-load.
    screen->SetActive(false);
    row->Bind(CatalogueChannel("p"), {});
    ASSERT_TRUE(LoadOnAnotherRow("p"));
    EXPECT_TRUE(row->loadingIndicator->ActiveSelf());
    screen->SetActive(true);
    engine.RunFrames(1);
    screen->SetActive(false);
    engine.RunFrames(30);
    screen->SetActive(true);
    ASSERT_TRUE(engine.RunUntilReal([&] { return !row->loadingIndicator->ActiveSelf(); }));
    ASSERT_TRUE(row->thumbnail->GetTexture());
    EXPECT_EQ(row->thumbnail->GetTexture()->GetPixel(0, 0).g, 204);
}

// A picture path that names no file is a missing picture: the row shows the error picture at once, and
// the path is never asked for as a web address (a host named "images" looked up).
TEST_F(ChannelListItemTest, AMissingLocalPictureIsNeverFetchedAsAWebAddress) {
    const std::vector<std::string> sources = {"images/ocean.png", "local://Channels/Images/absent.png",
                                              "Channels/Images/absent.png"};
    std::vector<ChannelItem> channels;
    for (size_t i = 0; i < sources.size(); ++i) {
        channels.push_back(Channel("m" + std::to_string(i), "Sans fichier"));
        channels.back().image.src = sources[i];
    }
    WriteBase(channels);
    StartCatalogue();
    for (size_t i = 0; i < sources.size(); ++i) {
        ChannelListItem* row = MakeRow();
        engine.log().Clear();
        row->Bind(CatalogueChannel("m" + std::to_string(i)), {});
        ASSERT_TRUE(engine.RunUntilReal([&] { return !row->loadingIndicator->ActiveSelf(); })) << sources[i];
        EXPECT_EQ(row->thumbnail->GetTexture(), row->errorTexture) << sources[i];
        EXPECT_FALSE(engine.log().ContainsSubstring("[ChannelListItem] DownloadTexture error")) << sources[i];
        DestroyImmediate(row->GameObject());
    }
}

}  // namespace
