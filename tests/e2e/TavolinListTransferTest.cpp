// The parent's list carried between two data folders by the real tavolin binary: `--export` from one,
// `--import` into an empty one, and the second app then shows the same screen as the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "engine/render/Texture2D.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;
using e2e::ReadFile;

namespace {

// A heart on a bundled channel, a bundled channel hidden, and a channel of the parent's own with the
// thumbnail they captured, first in its category.
const char* USER_LIST = R"({"version": 1, "channels": [
  {"id": "zoo-perso", "name": "Zoo perso", "url": "https://example.org/zoo", "category": "Apprendre",
   "image": {"src": "local://Channels/Images/UserCaptures/zoo.png"}},
  {"id": "alphablocks", "name": "Alphablocks", "url": "https://www.youtube.com/@Alphablocks", "category": "Apprendre",
   "image": {"src": "local://Channels/Images/alphablocks.png"}, "userPref": 4},
  {"id": "numberblocks", "name": "Numberblocks", "url": "https://www.youtube.com/@Numberblocks", "category": "Apprendre",
   "image": {"src": "local://Channels/Images/numberblocks.png"}, "enabled": false}
]})";

// Runs the binary on the data folder with the arguments; its exit code, with its output in `output`.
int RunTavolin(const std::filesystem::path& data, std::vector<std::string> arguments,
               const testing_support::TempDir& logs, std::string& output) {
    arguments.insert(arguments.begin(), {e2e::TavolinBinary(), "--data-dir", data.string()});
    auto log = logs / "run.txt";
    e2e::ChildProcess app(arguments, {"SDL_VIDEODRIVER=dummy"}, log.string());
    if (!app.started()) return -1;
    int code = app.WaitForExit(120s);
    output = ReadFile(log);
    return code;
}

// The main screen of the app on that data folder, child mode, offline; 300 frames leave the thumbnails
// time to load even on a busy machine.
bool ShotOf(const std::filesystem::path& data, const testing_support::TempDir& logs, const std::string& name,
            eng::Texture2D& image) {
    std::string output;
    auto shot = logs / name;
    int code = RunTavolin(
        data, {"--headless", "--scene", "MainApp", "--frames", "300", "--screenshot", shot.string()}, logs,
        output);
    EXPECT_EQ(code, 0) << output;
    return code == 0 && e2e::DecodePng(shot, image);
}

double DifferingShare(const eng::Texture2D& a, const eng::Texture2D& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 1;
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            eng::Rgba8 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++differing;
        }
    return static_cast<double>(differing) / (a.Width() * a.Height());
}

TEST(TavolinListTransferTest, AListExportedFromOneFolderAndImportedIntoAnEmptyOneShowsTheSame) {
    testing_support::TempDir folder;
    const auto first = folder / "first";
    const auto second = folder / "second";
    const auto untouched = folder / "untouched";
    const auto file = folder / "export" / "mes-chaines.json";
    std::filesystem::create_directories(first / "Channels/Images/UserCaptures");
    folder.Write("first/channels_user.json", USER_LIST);
    std::filesystem::copy_file(std::string(TAVOLIN_SOURCE_DIR) + "/assets/Channels/Images/cocomelon.png",
                               first / "Channels/Images/UserCaptures/zoo.png");
    {
        auto prefs = plat::Prefs::OpenFile(first / plat::Prefs::FILE_NAME);
        prefs->SetInt("UIMasks.youtube.com.Top", 1);
        prefs->SetString("PinDoor.PIN", "2468");
    }

    const std::string binary = e2e::TavolinBinary();
    EXPECT_EQ(e2e::OutputOf({binary, "--data-dir", first.string(), "--export", file.string()}),
              "Chaînes exportées dans " + file.string() + "\n");
    EXPECT_EQ(e2e::OutputOf({binary, "--data-dir", second.string(), "--import", file.string()}),
              "Import terminé : 1 chaîne ajoutée, 2 remplacées\n");
    std::string output;
    ASSERT_EQ(RunTavolin(second, {"--import", (folder / "missing.json").string()}, folder, output), 1);
    EXPECT_NE(output.find("Fichier introuvable"), std::string::npos) << output;

    eng::Texture2D firstShot, secondShot, untouchedShot;
    ASSERT_TRUE(ShotOf(first, folder, "first.png", firstShot));
    ASSERT_TRUE(ShotOf(second, folder, "second.png", secondShot));
    ASSERT_TRUE(ShotOf(untouched, folder, "untouched.png", untouchedShot));
    EXPECT_LT(DifferingShare(firstShot, secondShot), 0.005) << "the same list, thumbnails and hearts";
    EXPECT_GT(DifferingShare(firstShot, untouchedShot), 0.02) << "the parent's list changes the screen";

    auto prefs = plat::Prefs::OpenFile(second / plat::Prefs::FILE_NAME);
    EXPECT_EQ(prefs->GetInt("UIMasks.youtube.com.Top"), 1);
    EXPECT_FALSE(prefs->HasKey("PinDoor.PIN")) << "the PIN stays on its device";
}

// A refused file's texts reach the terminal escaped: its escape and bidi characters do not act there.
TEST(TavolinListTransferTest, ARefusalQuotesTheFilesTextsEscaped) {
    testing_support::TempDir folder;
    const auto file = folder.Write("hostile.json", R"({"format": "tavolin-channels", "version": 1, "channels": [
  {"id": "zoo\u001b[2J\u001b]0;pwned\u0007\u202e", "name": "Zoo", "url": "pas une adresse"}]})");
    std::string output;
    ASSERT_EQ(RunTavolin(folder / "data", {"--import", file.string()}, folder, output), 1);
    EXPECT_EQ(output, "tavolin : Chaîne « zoo\\u001B[2J\\u001B]0;pwned\\u0007\\u202E » : adresse web invalide\n");
}

}  // namespace
