// A data folder that cannot even be made (a plain file where the folder should be, which stops root
// too): the app still starts, says so in its log, and in parent mode the settings' notice strip tells
// the parent that nothing is saved.
#include <gtest/gtest.h>

#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "platform/files/Files.h"

using namespace std::chrono_literals;

namespace {

using namespace e2e::places;

class DataFolderWindowTest : public e2e::AppWindowTest {};

TEST_F(DataFolderWindowTest, AnUnwritableDataFolderIsToldToTheParent) {
    plat::WriteAllBytes(app.Data(), "pas un dossier");
    ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    EXPECT_TRUE(app.WaitForLog("[App] Dossier des données non inscriptible : " + app.Data().string() +
                               " (Not a directory) ; les réglages et les chaînes ne seront pas gardés."))
        << app.Log();

    ASSERT_TRUE(app.EnterParentMode()) << "no parent mode; see " << app.Keep("data-folder-failed.png") << "\n"
                                       << app.Log();
    // The strip along the bottom, one line.
    EXPECT_TRUE(app.WaitUntilReads(NOTICE, "lecture seule", 10s))
        << "no warning on screen; see " << app.Keep("data-folder-failed.png") << "\n"
        << app.Log();
    app.Keep("data-folder-warning.png");
}

}  // namespace
