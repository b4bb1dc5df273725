// The parent settings' export and import of the parent's list in the main scene: the file in the documents
// folder, the confirmation that counts the changes, the list brought back, a refused file, and the frames
// that go on during a large import.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "MainSceneFixture.h"
#include "app/kit/ListTransferPanel.h"
#include "catalogue/ChannelsManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/crypto/Base64.h"
#include "platform/files/Files.h"

using scene_tests::MainSceneTest;
using namespace eng;

namespace {

class ListTransferSceneTest : public MainSceneTest {
protected:
    // The variable is set before the base class builds the scene, so a panel that looks up the
    // documents folder as early as that already finds the temporary one.
    void SetUp() override {
        ::setenv("XDG_DOCUMENTS_DIR", documents.Path().c_str(), 1);
        MainSceneTest::SetUp();
    }
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that run after this one, once the engine has been reset.
    void TearDown() override {
        MainSceneTest::TearDown();
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
    // The result of GetById is used unchecked, so `id` has to be in the catalogue; an unknown one
    // gives null, as the wait for "p39" below relies on.
    static int Heart(const char* id) { return ChannelsManager::Instance()->GetById(id)->userPref; }
    static ListTransferPanel* Panel() { return FindObjectOfType<ListTransferPanel>(); }
    // Named also finds hidden objects, so the text can be read while its canvas is closed. Tests
    // therefore check Shown for the canvas first.
    std::string Question() const { return Named("Question")->GetComponent<Text>()->GetText(); }
    std::string FieldText() const { return Named("TransferFile")->GetComponent<InputField>()->GetText(); }

    testing_support::TempDir documents;
    // Stands for a folder the parent picks in place of the documents folder.
    testing_support::TempDir other;
};

TEST_F(ListTransferSceneTest, AnExportedListComesBackAfterTheConfirmation) {
    ASSERT_TRUE(EnterParentMode());
    // The exported 4 is later overwritten by 1, so a 4 at the end can come from the file alone.
    ChannelsManager::Instance()->SetUserPref("alphablocks", 4);
    TapNamed("OpenSettings");
    Save("app_settings_transfer.png");
    TapNamed("ExportList");
    ASSERT_TRUE(Shown("TransferFileCanvas"));
    EXPECT_EQ(FieldText(), (documents / "tavolin-chaines.json").string())
        << "the documents folder by default";
    Save("app_export_file.png");
    TapNamed("FileOk");
    ASSERT_TRUE(plat::FileExists(documents / "tavolin-chaines.json"));

    // The list now differs from the file in this one channel, which exists on both sides: hence
    // the question's 0 added and 1 replaced.
    ChannelsManager::Instance()->SetUserPref("alphablocks", 1);
    TapNamed("ImportList");
    TapNamed("FileOk");
    // The file is read beside the frame loop, so the question comes some frames after the tap and
    // has to be waited for.
    ASSERT_TRUE(engine.RunUntilReal([] { return Shown("ImportConfirmCanvas"); }));
    EXPECT_EQ(Question(), "Importer tavolin-chaines.json ?\n0 chaîne ajoutée, 1 remplacée.");
    Save("app_import_confirm.png");
    EXPECT_EQ(Heart("alphablocks"), 1) << "nothing changes before the confirmation";
    TapNamed("ConfirmImport");
    EXPECT_FALSE(Shown("ImportConfirmCanvas"));
    ASSERT_TRUE(engine.RunUntilReal([] { return !Panel()->IsWorking(); }));
    // The end of the panel's work is not yet the end of the import for the catalogue: the heart is
    // read once the manager reports ready as well.
    ASSERT_TRUE(engine.RunUntilReal([] { return ChannelsManager::Instance()->IsReady(); }));
    EXPECT_EQ(Heart("alphablocks"), 4);
}

TEST_F(ListTransferSceneTest, ARefusedFileAsksNothingAndChangesNothing) {
    ASSERT_TRUE(EnterParentMode());
    // The list is well formed except for the channel's ftp address. Its userPref of 4 differs from
    // the 1 the channel has at the start, so an import that went through would show in the last
    // check.
    documents.Write("tavolin-chaines.json", R"({"format": "tavolin-channels", "version": 1, "channels": [
        {"id": "alphablocks", "name": "Alpha", "url": "ftp://example.org", "userPref": 4}]})");
    TapNamed("OpenSettings");
    TapNamed("ImportList");
    TapNamed("FileOk");
    ASSERT_TRUE(engine.RunUntilReal([] { return !Panel()->IsWorking(); }));
    // Leaves two frames after the reading, so that a confirmation opened late would be seen by the
    // next check.
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("ImportConfirmCanvas"));
    EXPECT_EQ(Heart("alphablocks"), 1);
}

// A file near the size a parent's list can reach: thousands of sites with covered sides and pictures.
std::string LargeExport(int sites, int pictures) {
    nlohmann::json file = {{"format", "tavolin-channels"},
                           {"version", 1},
                           {"channels", nlohmann::json::array()},
                           {"masks", nlohmann::json::object()},
                           {"pictures", nlohmann::json::array()}};
    // The sides alternate: site-0 gets Bottom 0 and site-1 gets Bottom 1, while Top is 1
    // throughout. The test reads back the Top of the last one, site-19999.
    for (int i = 0; i < sites; ++i)
        file["masks"]["site-" + std::to_string(i) + ".example.org"] = {{"Top", 1}, {"Bottom", i % 2}};
    // 300,000 bytes become 400,000 Base64 characters, since three bytes give four. The text is
    // made once and reused: 40 pictures bring the file to about 16 million characters before the
    // masks are counted.
    const std::string picture = plat::Base64Encode(std::vector<std::uint8_t>(300000, 0x42));
    for (int i = 0; i < pictures; ++i) {
        const std::string name = "Channels/Images/UserCaptures/p" + std::to_string(i) + ".jpg";
        file["channels"].push_back({{"id", "p" + std::to_string(i)},
                                    {"name", "Chaîne " + std::to_string(i)},
                                    {"url", "https://example.org/" + std::to_string(i)},
                                    {"image", {{"src", "local://" + name}}}});
        file["pictures"].push_back({{"name", name}, {"data", picture}});
    }
    return file.dump();
}

// The reading and the writing run beside the frame loop: frames keep coming, the progress card shows and
// its bar moves, and every tap meanwhile lands on the card.
TEST_F(ListTransferSceneTest, FramesKeepComingWhileALargeImportIsReadAndWritten) {
    ASSERT_TRUE(EnterParentMode());
    documents.Write("tavolin-chaines.json", LargeExport(20000, 40));
    TapNamed("OpenSettings");
    TapNamed("ImportList");
    // Tapped directly because TapNamed runs two frames after its tap, and those would be lost to
    // the count of frames seen during the work.
    input.TapObject(Named("FileOk"));
    // Runs one frame per turn while the panel works and returns how many there were.
    // `lastFraction` keeps the bar's value from the last turn. If the work were over before the
    // first turn, the count and the caller's fraction would both stay 0 and the checks at the end
    // would fail.
    auto framesWhileWorking = [this](float& lastFraction) {
        int frames = 0;
        while (engine.RunUntilReal([] { return true; }) && Panel()->IsWorking()) {
            EXPECT_TRUE(Shown("ImportProgressCanvas"));
            lastFraction = Named("ImportProgress")->GetComponent<Slider>()->GetValue();
            ++frames;
            engine.RunFrames(1);
        }
        return frames;
    };
    float readFraction = 0;
    const int readingFrames = framesWhileWorking(readFraction);
    // One more frame lets the confirmation take the place of the progress card.
    engine.RunFrames(1);
    ASSERT_TRUE(Shown("ImportConfirmCanvas"));
    // The question counts channels: p0 to p39 are new to the catalogue, and the 20,000 sites with
    // covered sides are not mentioned.
    EXPECT_EQ(Question(), "Importer tavolin-chaines.json ?\n40 chaînes ajoutées, 0 remplacée.");
    input.TapObject(Named("ConfirmImport"));
    float writeFraction = 0;
    const int writingFrames = framesWhileWorking(writeFraction);
    EXPECT_GE(readingFrames, 3) << "the frames went on while the file was read";
    EXPECT_GE(writingFrames, 3) << "and while it was written";
    EXPECT_GT(readFraction, 0.f) << "the bar moved while reading";
    EXPECT_GT(writeFraction, 0.f) << "and while writing";
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("ImportProgressCanvas"));
    // The last site of the file: its key shows that the writing of the masks reached the end.
    EXPECT_EQ(plat::Prefs::Instance().GetInt("UIMasks.site-19999.example.org.Top"), 1);
    // Waits for the last channel of the file, because the catalogue may show the new list some
    // frames after the panel has finished.
    ASSERT_TRUE(engine.RunUntilReal([] { return ChannelsManager::Instance()->GetById("p39") != nullptr; }));
}

TEST_F(ListTransferSceneTest, TheParentPicksAnotherFileAndTheImportOffersItAgain) {
    ASSERT_TRUE(EnterParentMode());
    TapNamed("OpenSettings");
    TapNamed("ExportList");
    const auto chosen = (other / "copie.json").string();
    // SetText replaces the proposed path as a whole, where typing would depend on the cursor and
    // on what the field already holds.
    Named("TransferFile")->GetComponent<InputField>()->SetText(chosen);
    TapNamed("FileOk");
    EXPECT_TRUE(plat::FileExists(chosen));
    // The chosen path replaces the default one; the export does not write to both.
    EXPECT_FALSE(plat::FileExists(documents / "tavolin-chaines.json"));
    TapNamed("ImportList");
    // The import offers the path last exported to, not the default in the documents folder.
    EXPECT_EQ(FieldText(), chosen);
    TapNamed("FileCancel");
    EXPECT_FALSE(Shown("TransferFileCanvas"));
}

}  // namespace
