// The parent settings' export and import of the parent's list in the main scene: the file in the documents
// folder, the confirmation that counts the changes, the list brought back, and a refused file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MainSceneFixture.h"
#include "catalogue/ChannelsManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/files/Files.h"

using scene_tests::MainSceneTest;
using namespace eng;

namespace {

class ListTransferSceneTest : public MainSceneTest {
protected:
    // The variable is set before the base class builds the scene, so a lookup of the documents
    // folder finds the temporary one even during start-up.
    void SetUp() override {
        ::setenv("XDG_DOCUMENTS_DIR", documents.Path().c_str(), 1);
        MainSceneTest::SetUp();
    }
    void TearDown() override {
        // The scene goes first, while the variable still points to the temporary folder.
        MainSceneTest::TearDown();
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
    // The id must be in the catalogue, as the result is dereferenced unchecked.
    static int Heart(const char* id) { return ChannelsManager::Instance()->GetById(id)->userPref; }
    std::string Question() const { return Named("Question")->GetComponent<Text>()->GetText(); }
    std::string FieldText() const { return Named("TransferFile")->GetComponent<InputField>()->GetText(); }

    testing_support::TempDir documents;
    // A second folder, for a file chosen away from the default place.
    testing_support::TempDir other;
};

TEST_F(ListTransferSceneTest, AnExportedListComesBackAfterTheConfirmation) {
    ASSERT_TRUE(EnterParentMode());
    // The export must hold a value that differs from the one set before the import: 4 goes into
    // the file, 1 replaces it in the list, and a return to 4 can then come from the file alone.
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

    ChannelsManager::Instance()->SetUserPref("alphablocks", 1);
    TapNamed("ImportList");
    TapNamed("FileOk");
    ASSERT_TRUE(Shown("ImportConfirmCanvas"));
    // The channel is already in the catalogue, so it counts as replaced and not as added.
    EXPECT_EQ(Question(), "Importer tavolin-chaines.json ?\n0 chaîne ajoutée, 1 remplacée.");
    Save("app_import_confirm.png");
    EXPECT_EQ(Heart("alphablocks"), 1) << "nothing changes before the confirmation";
    TapNamed("ConfirmImport");
    EXPECT_FALSE(Shown("ImportConfirmCanvas"));
    // The manager has to be ready again after the import before the preference is read.
    ASSERT_TRUE(engine.RunUntilReal([] { return ChannelsManager::Instance()->IsReady(); }));
    EXPECT_EQ(Heart("alphablocks"), 4);
}

TEST_F(ListTransferSceneTest, ARefusedFileAsksNothingAndChangesNothing) {
    ASSERT_TRUE(EnterParentMode());
    // The file asks for userPref 4 while the list is expected to stay at 1, so an import that
    // slipped through would show in Heart.
    documents.Write("tavolin-chaines.json", R"({"format": "tavolin-channels", "version": 1, "channels": [
        {"id": "alphablocks", "name": "Alpha", "url": "ftp://example.org", "userPref": 4}]})");
    TapNamed("OpenSettings");
    TapNamed("ImportList");
    TapNamed("FileOk");
    EXPECT_FALSE(Shown("ImportConfirmCanvas"));
    EXPECT_EQ(Heart("alphablocks"), 1);
}

TEST_F(ListTransferSceneTest, TheParentPicksAnotherFileAndTheImportOffersItAgain) {
    ASSERT_TRUE(EnterParentMode());
    TapNamed("OpenSettings");
    TapNamed("ExportList");
    const auto chosen = (other / "copie.json").string();
    // The path is set on the field itself, without the keyboard; FileOk then uses the field's
    // text.
    Named("TransferFile")->GetComponent<InputField>()->SetText(chosen);
    TapNamed("FileOk");
    EXPECT_TRUE(plat::FileExists(chosen));
    // The default place must stay empty: the chosen path replaces it and is not an extra copy.
    EXPECT_FALSE(plat::FileExists(documents / "tavolin-chaines.json"));
    TapNamed("ImportList");
    // The import starts from the path last exported to, not from the documents folder.
    EXPECT_EQ(FieldText(), chosen);
    TapNamed("FileCancel");
    EXPECT_FALSE(Shown("TransferFileCanvas"));
}

}  // namespace
