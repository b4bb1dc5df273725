// tavolin-content as a maker runs it: publish the sample folder, broken ones and small ones changed
// between two publications, then check publications through the real nginx and FTP fixtures and
// file:// addresses, with their faults and the servers' caching.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Text.h"
#include "engine/render/Texture2D.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "platform/image/ImageCodec.h"
#include "support/TempDir.h"
#include "support/servers/FtpServer.h"
#include "support/servers/NginxServer.h"

// Drives the content tool as a separate process and judges it by what its user sees: the exit
// code, the French report and the files on disk. Publish tests look at what a run wrote or left
// alone. Check tests publish a good folder first, then may damage it or serve it with other
// caching settings, and read the OK and KO rows of the report. The expected texts are matched
// literally, accents and column spacing included, so rewording a message in the tool means editing
// the tables here too.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(TAVOLIN_SOURCE_DIR) / "content";

// exitCode stays -1 when the tool could not be started or was ended by a signal, which matches
// none of the codes the tests expect (0, 1 and 2).
struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

// Binary mode keeps the bytes exact for digests and sizes. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool to its end (every read it makes has a time-out) with stdout and stderr in files.
ToolRun RunTool(std::vector<std::string> arguments) {
    // Output goes to files rather than pipes, so a long report cannot fill a pipe and block the
    // child while waitpid waits for it. The folder lives until the function returns, after both
    // files have been read.
    testing_support::TempDir logs;
    const std::string outPath = (logs / "out").string(), errPath = (logs / "err").string();
    arguments.insert(arguments.begin(), TAVOLIN_CONTENT_TOOL);
    std::vector<char*> argv;
    // argv holds pointers into the strings of arguments, so that vector must not change from here
    // until the spawn. posix_spawn needs the closing null pointer.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ToolRun run;
    // argv[0] is used as a path, with no search through PATH, and the child inherits this
    // process's environment.
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(ReadFile(path)); }

// A copy of the sample folder that a case may break.
void CopySample(const fs::path& to) { fs::copy(kSample, to, fs::copy_options::recursive); }

// The callback gets a reference to the array inside the parsed document, so what it changes is
// what gets written back. It can also put in values of the wrong type, which the broken cases rely
// on.
void EditChannels(const fs::path& source, const std::function<void(nlohmann::json&)>& edit) {
    auto list = ReadJson(source / "channels.json");
    edit(list["channels"]);
    plat::WriteAllBytes(source / "channels.json", list.dump(2));
}

bool HasTransientFiles(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        auto extension = entry.path().extension();
        if (extension == ".tmp" || extension == ".bak") return true;
    }
    return false;
}

// Publishes the same source twice into one folder. The first run must give version 1 with a
// manifest that matches the files; the second finds nothing to change, so the version stays 1 and
// the report says so.
TEST(ContentToolPublish, SampleFolderBecomesAManifestWithDigestsAndTheVersionRises) {
    testing_support::TempDir out;

    ToolRun first = RunTool({"publish", kSample.string(), out.Path().string()});

    ASSERT_EQ(first.exitCode, 0) << first.err;
    const fs::path published = out / "TavolinContent";
    auto manifest = ReadJson(published / "BaseContent.json");
    EXPECT_EQ(manifest["version"], 1);
    EXPECT_TRUE(manifest["lastUpdatedUtc"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(manifest["files"]["channels_json"]["path"], "BaseContent.json");
    const auto source = ReadJson(kSample / "channels.json");
    ASSERT_EQ(manifest["channels"].size(), source["channels"].size());
    for (const auto& channel : manifest["channels"]) {
        const std::string src = channel["image"]["src"];
        SCOPED_TRACE(src);
        const std::string bytes = ReadFile(published / src);
        // Digest and size are recomputed from the published bytes, and those bytes are compared
        // with the source, so neither a wrong manifest entry nor a damaged copy gets through.
        EXPECT_EQ(channel["image"]["sha256"], plat::Sha256Hex(bytes));
        EXPECT_EQ(channel["image"]["bytes"], bytes.size());
        EXPECT_EQ(bytes, ReadFile(kSample / src));
    }
    EXPECT_EQ(ReadFile(published / "AppVersion.txt"), ReadFile(kSample / "AppVersion.txt"));
    EXPECT_EQ(ReadFile(published / "tavolin_translate.json"), ReadFile(kSample / "tavolin_translate.json"));
    EXPECT_FALSE(HasTransientFiles(published));

    ToolRun second = RunTool({"publish", kSample.string(), out.Path().string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadJson(published / "BaseContent.json")["version"], 1);
    EXPECT_NE(second.out.find("Aucun changement : la publication 1 reste en place"), std::string::npos)
        << second.out;
}

// One good publication is made first, and then each broken source is published over it. Each case
// starts from its own copy of the sample, so faults do not add up, while the shared output folder
// must keep its first manifest byte for byte.
TEST(ContentToolPublish, BrokenSourcesAreReportedAndLeaveThePreviousPublicationWhole) {
    testing_support::TempDir out;
    ASSERT_EQ(RunTool({"publish", kSample.string(), out.Path().string()}).exitCode, 0);
    const fs::path manifestPath = out / "TavolinContent" / "BaseContent.json";
    const std::string before = ReadFile(manifestPath);

    struct Case {
        std::string name;
        std::function<void(const fs::path&)> breakIt;
        std::string error;
    };
    // Messages count channels from 1 while the JSON array counts from 0: editing c[1] gives an
    // error about channel n° 2. The cases by index also depend on the order of the sample's
    // channels, since the messages quote the ids found there.
    const std::vector<Case> cases = {
        {"a field of the wrong type",
         [](const fs::path& s) { EditChannels(s, [](auto& c) { c[1]["enabled"] = "oui"; }); },
         "channels.json, chaîne n° 2 (id « big-buck-bunny ») : champ invalide"},
        {"an address that is not a web page",
         [](const fs::path& s) { EditChannels(s, [](auto& c) { c[0]["url"] = "ftp://example.org/x"; }); },
         "chaîne n° 1 (id « pbs-kids ») : « url » doit commencer par http:// ou https://"},
        {"the same id twice",
         [](const fs::path& s) { EditChannels(s, [](auto& c) { c[2]["id"] = "pbs-kids"; }); },
         "chaîne n° 3 (id « pbs-kids ») : « id » en double"},
        {"ids that differ only in case, as the app compares them",
         [](const fs::path& s) { EditChannels(s, [](auto& c) { c[2]["id"] = "PBS-Kids"; }); },
         "chaîne n° 3 (id « PBS-Kids ») : « id » en double : « pbs-kids » ne diffère que par la casse"},
        {"a missing image", [](const fs::path& s) { fs::remove(s / "images" / "cocomelon.png"); },
         "(id « cocomelon ») : image introuvable : "},
        {"an image that is not a picture",
         [](const fs::path& s) { plat::WriteAllBytes(s / "images" / "comptines.png", "pas une image"); },
         "comptines.png : image illisible"},
        {"a list that is not JSON",
         [](const fs::path& s) { plat::WriteAllBytes(s / "channels.json", "{\"channels\": ["); },
         "channels.json : JSON invalide"},
        {"a version file without a version",
         [](const fs::path& s) { plat::WriteAllBytes(s / "AppVersion.txt", "# rien\n"); },
         "AppVersion.txt : aucun numéro de version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir work;
        const fs::path source = work / "source";
        CopySample(source);
        c.breakIt(source);

        ToolRun run = RunTool({"publish", source.string(), out.Path().string()});

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Rien n'a été publié"), std::string::npos) << run.err;
        // All cases share this manifest, so a case that changed it would fail here, and so would
        // the ones after it.
        EXPECT_EQ(ReadFile(manifestPath), before);
        EXPECT_FALSE(HasTransientFiles(out.Path()));
    }
}

// The output path goes through a regular file, so creating a folder there fails whatever the
// user's rights, even for root, where permission bits would not stop the write.
TEST(ContentToolPublish, UnwritableOutputIsAClearErrorWithNothingWritten) {
    testing_support::TempDir work;
    const fs::path blocker = work.Write("a-file", "not a folder");

    ToolRun run = RunTool({"publish", kSample.string(), (blocker / "out").string()});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("écriture impossible"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(blocker), "not a folder");
}

// Command line mistakes exit with 2, apart from the 1 used for a failed publication or a fault
// found by check. Each such error must also point the user to --help.
TEST(ContentToolUsage, HelpAndBadCommandLines) {
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("publish SOURCE SORTIE"), std::string::npos);
    EXPECT_NE(help.out.find("check ADRESSE"), std::string::npos);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The first case passes no argument at all; the tool then sees just its own path, which
    // RunTool puts in front.
    const std::vector<Case> cases = {
        {{}, "commande manquante"},
        {{"send"}, "commande inconnue : « send »"},
        {{"publish", "only-one"}, "publish demande SOURCE et SORTIE"},
        {{"check", "file:///x", "--timeout=zéro"}, "délai invalide"},
        {{"--colour", "check", "x"}, "option inconnue : « --colour »"},
    };
    for (const auto& c : cases) {
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos);
    }
}

// Publishes the sample folder into `root` (a server's folder) and returns the published folder.
fs::path PublishInto(const fs::path& root) {
    // EXPECT is used because ASSERT returns from the function without a value, which does not
    // compile in one that returns a path. After a failure the test goes on and its own checks fail
    // too.
    EXPECT_EQ(RunTool({"publish", kSample.string(), root.string()}).exitCode, 0);
    return root / "TavolinContent";
}

// Each comparison adds 0 or 1. Callers pass the state with a trailing space, \"OK \" or \"KO \",
// so the match is on the first column of a row and not on text inside it.
size_t CountLines(const std::string& text, const std::string& start) {
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.starts_with(start);
    return count;
}

// A small source folder: one channel per id, each with a 2×2 picture of its own colour, and the
// optional files when asked.
void WritePicture(const fs::path& path, std::uint8_t shade) {
    // Just the red channel varies, which is enough to give pictures of different shades different
    // bytes and so different digests.
    eng::Texture2D texture(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) texture.SetPixel(x, y, {shade, 40, 200, 255});
    std::vector<std::uint8_t> png;
    plat::ImageCodec::EncodePng(texture, png);
    plat::WriteAllBytes(path, png);
}

// Can be called again on an existing source: it replaces the list and the pictures of the given
// ids, but leaves pictures of ids no longer listed in the images folder.
void WriteSmallSource(const fs::path& source, const std::vector<std::string>& ids, bool optionalFiles) {
    fs::create_directories(source / "images");
    nlohmann::json list = {{"channels", nlohmann::json::array()}};
    for (size_t i = 0; i < ids.size(); ++i) {
        list["channels"].push_back({{"id", ids[i]},
                                    {"name", "Chaîne " + ids[i]},
                                    {"url", "https://example.org/" + ids[i]},
                                    {"image", {{"src", "images/" + ids[i] + ".png"}}}});
        // The shade follows the position in the list: 0, 30, 60 and so on. Index 8 gives 240; from
        // index 9 the cast wraps, 270 becoming 14. An id kept at the same position gets the same
        // shade again.
        WritePicture(source / "images" / (ids[i] + ".png"), static_cast<std::uint8_t>(30 * i));
    }
    plat::WriteAllBytes(source / "channels.json", list.dump(2));
    if (!optionalFiles) return;
    plat::WriteAllBytes(source / "AppVersion.txt", "3\n");
    plat::WriteAllBytes(source / "tavolin_translate.json", R"({"entries": {"Bonjour": {"en": "Hello"}}})");
}

// Every file of the folder with its content and time, to see what a run wrote.
struct FileState {
    std::string bytes;
    fs::file_time_type time;
    bool operator==(const FileState&) const = default;
};
// Keys are paths relative to the folder, such as images/ours.png, the same form the publish report
// uses. Folders themselves are left out.
std::map<std::string, FileState> Snapshot(const fs::path& folder) {
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = {ReadFile(entry.path()), entry.last_write_time()};
    return files;
}

// The lines of a publish report that name a file.
std::set<std::string> FileLines(const std::string& report) {
    // A set makes the comparison independent of the order of the report's lines. Summary lines
    // start with other words, such as Publication or Essai, and are left out.
    std::set<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        for (const char* word : {"ajouté", "modifié", "supprimé", "inutilisé"})
            if (line.starts_with(word)) lines.insert(line);
    return lines;
}

// Each case publishes a small source of three channels, changes it and publishes again to the same
// place. The report must name exactly the files the second run touched, and the files on disk must
// agree with the report.
TEST(ContentToolPublish, RepublishingWritesOnlyWhatChangedAndRemovesWhatNoChannelUses) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> change;
        std::vector<std::string> flags;
        std::set<std::string> lines;
        std::string summary;
        int version;
        std::vector<std::string> present, absent;
    };
    // Index 2 is zebre in the source each case starts from. Its picture stays in the source
    // folder, so it is the channel list, not the absence of a file, that makes the published
    // picture unused.
    const auto dropZebra = [](const fs::path& s) {
        EditChannels(s, [](auto& c) { c.erase(2); });
    };
    // Version 1 is the publication made before the change. A run that writes something gives 2 and
    // reports the manifest as changed, even when just the translations differ; a run without
    // changes and a dry run stay at 1.
    const std::vector<Case> cases = {
        {"no change", [](const fs::path&) {}, {}, {},
         "Aucun changement : la publication 1 reste en place, rien n'a été écrit.", 1, {}, {}},
        {"a removed channel", dropZebra, {},
         {"supprimé   images/zebre.png", "modifié    BaseContent.json"},
         "Publication 2 : 2 chaînes, 2 images", 2, {"images/ours.png"}, {"images/zebre.png"}},
        {"a removed channel, its picture kept", dropZebra, {"--keep-unused"},
         {"inutilisé  images/zebre.png (gardé : --keep-unused)", "modifié    BaseContent.json"},
         "Publication 2 : 2 chaînes, 2 images", 2, {"images/zebre.png"}, {}},
        {"a dry run of an added, a changed and a removed picture",
         [](const fs::path& s) {
             // chat takes the place of zebre, whose picture is then used by no channel. lapin
             // keeps index 1 and would get its old shade of 30 again, so it is repainted with 250
             // to count as changed.
             WriteSmallSource(s, {"ours", "lapin", "chat"}, true);
             WritePicture(s / "images" / "lapin.png", 250);
         },
         {"--dry-run"},
         {"ajouté     images/chat.png", "modifié    images/lapin.png", "supprimé   images/zebre.png",
          "modifié    BaseContent.json"},
         "Essai : la publication serait la 2 : 3 chaînes, 3 images ; rien n'a été écrit.", 1,
         {"images/zebre.png"}, {"images/chat.png"}},
        {"the optional files taken out of the source",
         [](const fs::path& s) {
             fs::remove(s / "AppVersion.txt");
             fs::remove(s / "tavolin_translate.json");
         },
         {},
         {"supprimé   AppVersion.txt", "supprimé   tavolin_translate.json", "modifié    BaseContent.json"},
         "Publication 2 : 3 chaînes, 3 images", 2, {}, {"AppVersion.txt", "tavolin_translate.json"}},
        {"only the translations changed",
         [](const fs::path& s) { plat::WriteAllBytes(s / "tavolin_translate.json", R"({"entries": {}})"); },
         {},
         {"modifié    tavolin_translate.json", "modifié    BaseContent.json"},
         "Publication 2 : 3 chaînes, 3 images", 2, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir work;
        const fs::path source = work / "source", published = work / "out" / "TavolinContent";
        WriteSmallSource(source, {"ours", "lapin", "zebre"}, true);
        ASSERT_EQ(RunTool({"publish", source.string(), (work / "out").string()}).exitCode, 0);
        const auto before = Snapshot(published);
        c.change(source);

        std::vector<std::string> arguments = c.flags;
        // The command and its two folders go in front of the flags, giving for example publish
        // SOURCE OUT --dry-run.
        arguments.insert(arguments.begin(), {"publish", source.string(), (work / "out").string()});
        ToolRun run = RunTool(arguments);

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(FileLines(run.out), c.lines) << run.out;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
        EXPECT_EQ(ReadJson(published / "BaseContent.json")["version"], c.version);
        for (const auto& name : c.present) EXPECT_TRUE(fs::exists(published / name)) << name;
        for (const auto& name : c.absent) EXPECT_FALSE(fs::exists(published / name)) << name;
        // What the report does not name was not written: same bytes, same time.
        const bool dryRun = c.flags == std::vector<std::string>{"--dry-run"};
        const auto after = Snapshot(published);
        for (const auto& [name, state] : before) {
            // The space before the name keeps a longer name with the same ending from matching.
            // The line about a kept picture ends with a remark instead of the name, so that
            // picture does not count as named and must be unchanged.
            const bool named = std::any_of(c.lines.begin(), c.lines.end(),
                                           [&](const std::string& line) { return line.ends_with(" " + name); });
            // A named file may have been rewritten, and a removed one has no later state to
            // compare. In a dry run the named files are compared too, since nothing may be
            // written.
            if ((named && !dryRun) || !after.contains(name)) continue;
            EXPECT_EQ(after.at(name), state) << name << " was rewritten";
        }
        // Comparing the whole maps also catches a new file, which the loop over the earlier
        // snapshot cannot see.
        if (dryRun) {
            EXPECT_EQ(after, before);
        }
        EXPECT_FALSE(HasTransientFiles(published));
    }
}

// The same sample is published into three roots and checked through three protocols; each must
// give the full number of OK rows and no KO row.
TEST(ContentToolCheck, PublishedFolderPassesOverHttpFtpAndFile) {
    testing_support::NginxServer http;
    testing_support::FtpServer ftp;
    testing_support::TempDir folder;
    PublishInto(http.Root());
    PublishInto(ftp.Root());
    PublishInto(folder.Path());
    // The channels' pictures, the manifest, the version file and the translations; over HTTP and FTP
    // the manifest's caching too.
    const size_t files = ReadJson(kSample / "channels.json")["channels"].size() + 3;

    // The HTTP and file addresses name the folder above TavolinContent, the FTP one names the
    // manifest itself, so both ways of giving an address are covered.
    for (const std::string& address : {http.BaseUrl(), ftp.Url("TavolinContent/BaseContent.json"),
                                       "file://" + folder.Path().string() + "/"}) {
        SCOPED_TRACE(address);
        // A file address has no server whose caching could be checked, so it gives one row less.
        const size_t expected = files + (address.starts_with("file:") ? 0 : 1);
        ToolRun run = RunTool({"check", "--timeout", "10", address});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(CountLines(run.out, "OK "), expected) << run.out;
        EXPECT_EQ(CountLines(run.out, "KO "), 0u) << run.out;
    }
}

// Rewrites a published file in place (as a broken upload or a hand edit would).
void Corrupt(const fs::path& path, const std::function<void(std::string&)>& edit) {
    std::string bytes = ReadFile(path);
    edit(bytes);
    plat::WriteAllBytes(path, bytes);
}

// Each case publishes a fresh small source, changes the published copy behind the tool's back and
// checks it through a file address. The first two cases change nothing and must pass.
TEST(ContentToolCheck, PassesWhatPublishAcceptsAndNamesEachFault) {
    struct Case {
        std::string name;
        bool optionalFiles;
        std::function<void(const fs::path&)> breakIt;
        bool quiet;
        int exitCode;
        std::vector<std::string> expected;
        size_t okLines, koLines;
    };
    // The six files are three pictures, the manifest, the version file and the translations. A
    // damaged picture turns its own row to KO, leaving 5 and 1. A duplicate id adds a row of its
    // own while the six files stay good, hence 6 and 1. Quiet runs print no OK rows.
    const std::vector<Case> cases = {
        {"optional files absent", false, [](const fs::path&) {}, false, 0,
         {"OK    AppVersion.txt", "absent (facultatif)", "Aucun défaut (6 fichiers vérifiés)."}, 6, 0},
        {"quiet on good content", true, [](const fs::path&) {}, true, 0, {}, 0, 0},
        {"a truncated picture", true,
         [](const fs::path& p) { Corrupt(p / "images/lapin.png", [](auto& b) { b.resize(b.size() - 9); }); },
         false, 1, {"KO    lapin.png", "taille différente : "}, 5, 1},
        {"a picture with one byte changed", true,
         [](const fs::path& p) { Corrupt(p / "images/lapin.png", [](auto& b) { b[b.size() / 2] ^= 0x20; }); },
         false, 1, {"KO    lapin.png", "empreinte différente : "}, 5, 1},
        {"ids that differ only in case", true,
         [](const fs::path& p) {
             // The quotes are part of the search, so just the id value matches; the picture path,
             // the address and the channel name, where zebre does not directly follow a quote,
             // stay as they were.
             Corrupt(p / "BaseContent.json", [](auto& b) { b = eng::text::ReplaceAll(b, "\"zebre\"", "\"OURS\""); });
         },
         false, 1, {"chaîne n° 3 (id « OURS ») : « id » en double : « ours » ne diffère que par la casse"}, 6, 1},
        {"translations that are not a table, quietly", true,
         [](const fs::path& p) { plat::WriteAllBytes(p / "tavolin_translate.json", "[]"); }, true, 1,
         {"KO    tavolin_translate.json", "il faut un objet JSON avec un objet « entries »", "1 défaut sur 6 fichiers."},
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir work;
        WriteSmallSource(work / "source", {"ours", "lapin", "zebre"}, c.optionalFiles);
        ASSERT_EQ(RunTool({"publish", (work / "source").string(), (work / "out").string()}).exitCode, 0);
        c.breakIt(work / "out" / "TavolinContent");

        std::vector<std::string> arguments = {"check", "file://" + (work / "out").string()};
        if (c.quiet) arguments.push_back("--quiet");
        ToolRun run = RunTool(arguments);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        for (const auto& text : c.expected) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        EXPECT_EQ(CountLines(run.out, "OK "), c.okLines) << run.out;
        EXPECT_EQ(CountLines(run.out, "KO "), c.koLines) << run.out;
        // Quiet on good content means no output at all, not merely no rows.
        if (c.quiet && c.exitCode == 0) {
            EXPECT_EQ(run.out, "");
        }
    }
}

// Runs check against nginx with different caching headers. The manifest must carry a validator,
// and a conditional request that uses it must get 304; failing either is a fault even though the
// files themselves are good.
TEST(ContentToolCheck, ServerCachingIsCheckedTheWayTheAppAsks) {
    using Caching = testing_support::NginxServer::Caching;
    struct Case {
        std::string name;
        Caching caching;
        int exitCode;
        std::string detail;
    };
    // The first case keeps the defaults, with everything on. The last still sends Last-Modified,
    // but nginx then ignores If-Modified-Since and answers 200 with the whole file, so the header
    // alone is not enough to pass.
    const std::vector<Case> cases = {
        {"ETag", {}, 0, "ETag \""},
        {"Last-Modified alone", {.etag = false}, 0, "Last-Modified "},
        {"neither", {.etag = false, .lastModified = false}, 1,
         "ni ETag ni Last-Modified : l'application relira toute la liste à chaque démarrage"},
        {"Last-Modified without 304", {.etag = false, .ifModifiedSince = false}, 1,
         "mais la requête conditionnelle reçoit 200 : l'application relira toute la liste"},
    };
    testing_support::TempDir work;
    WriteSmallSource(work / "source", {"ours", "lapin"}, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is shared, but each case has its own server and root, so each publication is
        // a first one.
        testing_support::NginxServer http(c.caching);
        ASSERT_EQ(RunTool({"publish", (work / "source").string(), http.Root().string()}).exitCode, 0);

        ToolRun run = RunTool({"check", "-t", "10", http.BaseUrl()});

        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        const std::string state = c.exitCode == 0 ? "OK " : "KO ";
        std::istringstream lines(run.out);
        std::string row;
        // Reads on until the row about the manifest's caching and leaves it in row, so the checks
        // below look at that row and not at the whole report.
        while (std::getline(lines, row) && row.find("BaseContent.json (cache)") == std::string::npos) {}
        EXPECT_TRUE(row.starts_with(state)) << run.out;
        EXPECT_NE(row.find(c.detail), std::string::npos) << run.out;
        if (c.exitCode == 0) {
            EXPECT_TRUE(row.ends_with(", 304 à la requête conditionnelle")) << row;
        }
        // A caching fault must be the sole KO: the files are intact in each case.
        EXPECT_EQ(CountLines(run.out, "KO "), c.exitCode == 0 ? 0u : 1u) << run.out;
    }
}

// Puts two kinds of damage into one publication and expects two separate faults, each with its own
// reason, which also shows that check goes on after the first one.
TEST(ContentToolCheck, CorruptedAndTruncatedPicturesOverHttpAreToldApart) {
    testing_support::NginxServer http;
    const fs::path published = PublishInto(http.Root());
    // Flipping one bit keeps the length, so the digest alone can reveal it. Halving the second
    // file changes its length, which is reported as a different size.
    Corrupt(published / "images" / "cocomelon.png", [](auto& b) { b[b.size() / 2] ^= 0x20; });
    Corrupt(published / "images" / "comptines.png", [](auto& b) { b.resize(b.size() / 2); });

    ToolRun run = RunTool({"check", "-t", "10", http.BaseUrl()});

    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(CountLines(run.out, "KO "), 2u) << run.out;
    EXPECT_NE(run.out.find("KO    cocomelon.png"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("empreinte différente"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("KO    comptines.png"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("taille différente"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 défauts"), std::string::npos) << run.out;
}

}  // namespace
