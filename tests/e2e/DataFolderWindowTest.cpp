// A data folder that cannot be written (here a plain file where the folder should be, which stops
// root too): the app still starts, says so in its log, and tells the parent on screen when parent
// mode opens.
#include <gtest/gtest.h>

#include "AppWindow.h"
#include "platform/files/Files.h"

using namespace std::chrono_literals;

namespace {

class DataFolderWindowTest : public e2e::AppWindowTest {};

TEST_F(DataFolderWindowTest, AnUnwritableDataFolderIsToldToTheParent) {
    plat::WriteAllBytes(app.Data(), "pas un dossier");
    ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    EXPECT_TRUE(app.WaitForLog("[App] Dossier des données non inscriptible : " + app.Data().string() +
                               " (Not a directory) ; les réglages et les chaînes ne seront pas gardés."))
        << app.Log();

    // Through the PIN door; the warning then lies over the parent's list, where the add tile is.
    ASSERT_TRUE(app.PassPinDoor()) << "no parent mode; see " << app.Keep("data-folder-failed.png") << "\n"
                                   << app.Log();
    EXPECT_TRUE(app.ShowsAll({"Rien", "gardé", "inscriptible", "Not a directory"}, 10s))
        << "no warning on screen; see " << app.Keep("data-folder-failed.png") << "\n" << app.Log();
    app.Keep("data-folder-warning.png");
}

}  // namespace
