// Export → import is a round trip for what the parent makes with the app itself: a bundled channel hidden,
// a channel whose address was typed without "https://", a captured thumbnail, the covered sides of a host
// with an underscore. After each action the export is imported into an empty data folder, which then
// holds the same list, pictures and covered sides.
#include <gtest/gtest.h>

#include <filesystem>

#include "MainSceneFixture.h"
#include "catalogue/ChannelListTransfer.h"
#include "catalogue/ChannelsManager.h"
#include "editing/ChannelFormView.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "platform/image/ImageCodec.h"

using scene_tests::MainSceneTest;
using namespace eng;

namespace {

std::vector<uint8_t> GreenPng() {
    Texture2D image(64, 36);
    image.SetPixels(std::vector<Rgba8>(64 * 36, Rgba8{40, 200, 90, 255}));
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_TRUE(plat::ImageCodec::EncodePng(image, png, &error)) << error;
    return png;
}

class ListRoundTripSceneTest : public MainSceneTest {
protected:
    // The list a content sync leaves: the sample content's channels, whose pictures the content names
    // relatively ("images/pbs_kids.png").
    void PrepareStore() override {
        std::filesystem::copy_file(std::string(TAVOLIN_SOURCE_DIR) + "/content/channels.json",
                                   persistent / ChannelsManager::DEFAULT_BASE_JSON);
    }

    // The export of the app's data folder, imported into an empty one with preferences of its own,
    // gives that folder the same export.
    // The export's text, for what the state put into it.
    std::string ExpectRoundTrip(const std::string& state) {
        SCOPED_TRACE(state);
        const auto file = outside / (state + ".json");
        std::string error;
        EXPECT_TRUE(ChannelListTransfer::Export(file, error)) << error;
        const std::string exported = ChannelListTransfer::ToJsonText(ChannelListTransfer::Gather());
        testing_support::TempDir empty;
        plat::DataFolders::SetPersistentOverride(empty.Path());
        auto appPrefs = plat::Prefs::SetInstance(plat::Prefs::OpenFile(empty / plat::Prefs::FILE_NAME));
        auto plan = ChannelListTransfer::PlanImport(file, error);
        EXPECT_TRUE(plan) << error;
        if (plan) {
            EXPECT_TRUE(ChannelListTransfer::Apply(*plan, error)) << error;
        }
        const std::string imported = ChannelListTransfer::ToJsonText(ChannelListTransfer::Gather());
        plat::Prefs::SetInstance(std::move(appPrefs));
        plat::DataFolders::SetPersistentOverride(persistent.Path());
        EXPECT_EQ(imported, exported);
        return exported;
    }
    ChannelFormView* OpenNewChannelForm() {
        SceneObject* tile = FindObjectOfType<ChannelListView>()->AddItemInstance();
        input.TapObject(tile->GetComponentInChildren<Button>()->GameObject());
        engine.RunFrames(3);
        EXPECT_TRUE(Shown("ChannelFormCanvas"));
        return FindObjectOfType<ChannelFormView>();
    }
    void TypeInto(InputField* field, const std::string& text) {
        input.TapObject(field->GameObject());
        input.Type(text);
    }
    static std::shared_ptr<ChannelItem> Channel(const std::string& id) {
        return ChannelsManager::Instance()->GetById(id);
    }

    testing_support::TempDir outside;
};

TEST_F(ListRoundTripSceneTest, EveryStateTheParentMakesComesBackWhole) {
    ASSERT_TRUE(EnterParentMode());
    engine.RunFrames(3);
    ChannelListItem* first = FindObjectOfType<ChannelListView>()->VisibleItems().begin()->second.Get();
    const std::string hiddenId = first->Data()->id;
    input.TapObject(first->hideButton->GameObject());
    engine.RunFrames(3);
    ASSERT_FALSE(Channel(hiddenId)->enabled);
    EXPECT_NE(ExpectRoundTrip("bundled channel hidden").find("\"src\": \"images/"), std::string::npos)
        << "the hidden channel keeps the content's picture";

    ChannelFormView* form = OpenNewChannelForm();
    TypeInto(form->nameField.Get(), "La ferme");
    TypeInto(form->urlField.Get(), "ferme.example.org/videos");
    TapNamed("Save");
    ASSERT_TRUE(Channel("la-ferme"));
    EXPECT_EQ(Channel("la-ferme")->url, "https://ferme.example.org/videos") << "stored with its scheme";
    ExpectRoundTrip("address typed without https://");

    form = OpenNewChannelForm();
    TypeInto(form->nameField.Get(), "Mon site");
    const std::string siteUrl = "https://mon_site.example.org/videos";
    TypeInto(form->urlField.Get(), siteUrl);
    TapNamed("Browse");
    ASSERT_TRUE(engine.RunUntilReal([this] { return !page->LoadedUrls().empty(); }));
    page->SetScreenshot(GreenPng());
    engine.RunFrames(3);
    TapNamed("Screenshot");
    ASSERT_TRUE(engine.RunUntilReal(
        [form] { return form->PickedImageLocalSrc().find("/UserCaptures/") != std::string::npos; }));
    TapNamed("Back");
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("ChannelFormCanvas"); }));
    TapNamed("Save");
    ASSERT_TRUE(Channel("mon-site"));
    EXPECT_EQ(Channel("mon-site")->url, siteUrl);
    EXPECT_NE(ExpectRoundTrip("captured picture").find("\"name\": \"Channels/Images/UserCaptures/"),
              std::string::npos);

    ChannelListItem* site = nullptr;
    for (const auto& [index, row] : FindObjectOfType<ChannelListView>()->VisibleItems())
        if (row && row->Data() && row->Data()->id == "mon-site") site = row.Get();
    ASSERT_NE(site, nullptr);
    input.TapObject(site->editButton->GameObject());
    engine.RunFrames(3);
    TapNamed("EditMasks");
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("MaskToggles"); }));
    page->SimulateLoad(siteUrl);
    engine.RunFrames(3);
    TapNamed("TopToggle");
    TapNamed("ExitEdit");
    ASSERT_EQ(plat::Prefs::Instance().GetInt("UIMasks.mon_site.example.org.Top"), 1);
    EXPECT_NE(ExpectRoundTrip("covered sides of a host with an underscore").find("\"mon_site.example.org\""),
              std::string::npos);
}

}  // namespace
