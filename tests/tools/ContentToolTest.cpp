// tavolin-content as a maker runs it: publish the sample folder and broken ones, then check the
// publication through the real nginx and FTP fixtures and a file:// address, and find a corrupted image.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/crypto/Crypto.h"
#include "platform/files/Files.h"
#include "support/TempDir.h"
#include "support/servers/FtpServer.h"
#include "support/servers/NginxServer.h"

// Runs the content tool as a real child process and judges it by its exit code, its two output
// streams and the files it leaves on disk. RunTool is the single way in: a test publishes the
// sample folder, or a broken copy of it, into a temporary folder or a server's root, then reads
// the publication back or runs the check command against it. Each test makes its own folders and
// servers, so no state passes from one to another. The sample folder itself is never edited here:
// sources are broken in copies and images corrupted in the published folder.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(TAVOLIN_SOURCE_DIR) / "content";

struct ToolRun {
    // Stays -1 when the tool could not be started or was ended by a signal. A real exit status
    // lies between 0 and 255, so -1 cannot be mistaken for one of the expected 0, 1 or 2.
    int exitCode = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes exact for digests and image comparisons. A file that cannot be
    // opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool to its end (every read it makes has a time-out) with stdout and stderr in files.
ToolRun RunTool(std::vector<std::string> arguments) {
    testing_support::TempDir logs;
    const std::string outPath = (logs / "out").string(), errPath = (logs / "err").string();
    // The tool's path must go in before the pointers below are taken, because an insertion moves
    // the strings. posix_spawn takes this path as it is, without searching PATH.
    arguments.insert(arguments.begin(), TAVOLIN_CONTENT_TOOL);
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn. The null pointer added after them marks the end of the list.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Files, unlike pipes, take any amount of output without a reader, so the tool cannot block on
    // a full pipe while this process sits in waitpid.
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    // Read only after waitpid, when the tool has written all it will write.
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(ReadFile(path)); }

// A copy of the sample folder that a case may break.
void CopySample(const fs::path& to) { fs::copy(kSample, to, fs::copy_options::recursive); }

// Hands `edit` a reference to the channel array inside the parsed document, so changes happen in
// place and the other keys are written back with it.
void EditChannels(const fs::path& source, const std::function<void(nlohmann::json&)>& edit) {
    auto list = ReadJson(source / "channels.json");
    edit(list["channels"]);
    plat::WriteAllBytes(source / "channels.json", list.dump(2));
}

// Looks only at the last extension, so "BaseContent.json.tmp" counts as a leftover of an
// unfinished write. The folder must exist, or the iterator throws.
bool HasTransientFiles(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        auto extension = entry.path().extension();
        if (extension == ".tmp" || extension == ".bak") return true;
    }
    return false;
}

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
    // Fatal on purpose: with an empty manifest the loop below would run zero times and prove
    // nothing.
    ASSERT_EQ(manifest["channels"].size(), source["channels"].size());
    for (const auto& channel : manifest["channels"]) {
        const std::string src = channel["image"]["src"];
        SCOPED_TRACE(src);
        // The digest and size are worked out again from the published bytes, then the same bytes
        // are compared with the source, which shows both a true manifest and an unchanged copy
        // under the same relative path.
        const std::string bytes = ReadFile(published / src);
        EXPECT_EQ(channel["image"]["sha256"], plat::Sha256Hex(bytes));
        EXPECT_EQ(channel["image"]["bytes"], bytes.size());
        EXPECT_EQ(bytes, ReadFile(kSample / src));
    }
    EXPECT_EQ(ReadFile(published / "AppVersion.txt"), ReadFile(kSample / "AppVersion.txt"));
    EXPECT_EQ(ReadFile(published / "tavolin_translate.json"), ReadFile(kSample / "tavolin_translate.json"));
    EXPECT_FALSE(HasTransientFiles(published));

    // Same source and same output folder: even with nothing changed, the version goes from 1 to 2.
    ToolRun second = RunTool({"publish", kSample.string(), out.Path().string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadJson(published / "BaseContent.json")["version"], 2);
}

TEST(ContentToolPublish, BrokenSourcesAreReportedAndLeaveThePreviousPublicationWhole) {
    testing_support::TempDir out;
    ASSERT_EQ(RunTool({"publish", kSample.string(), out.Path().string()}).exitCode, 0);
    const fs::path manifestPath = out / "TavolinContent" / "BaseContent.json";
    // Kept byte for byte. A failing run that still rewrote the manifest would show here, if only
    // by its version.
    const std::string before = ReadFile(manifestPath);

    struct Case {
        std::string name;
        std::function<void(const fs::path&)> breakIt;
        std::string error;
    };
    // The edits count channels from 0 and the messages from 1: c[1] is reported as « chaîne n° 2
    // ». The cases rely on the sample's order, with pbs-kids first and big-buck-bunny second. For
    // a repeated id the later channel is the one named, here n° 3.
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
        // A fresh copy for each case, so that one fault cannot hide behind another. The output
        // folder is shared on purpose, as it holds the publication that must survive.
        testing_support::TempDir work;
        const fs::path source = work / "source";
        CopySample(source);
        c.breakIt(source);

        ToolRun run = RunTool({"publish", source.string(), out.Path().string()});

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Rien n'a été publié"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(manifestPath), before);
        EXPECT_FALSE(HasTransientFiles(out.Path()));
    }
}

TEST(ContentToolPublish, UnwritableOutputIsAClearErrorWithNothingWritten) {
    testing_support::TempDir work;
    // A plain file stands where a parent folder is needed, so creating the output fails for every
    // user, even one whom permission bits would not stop.
    const fs::path blocker = work.Write("a-file", "not a folder");

    ToolRun run = RunTool({"publish", kSample.string(), (blocker / "out").string()});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("écriture impossible"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(blocker), "not a folder");
}

TEST(ContentToolUsage, HelpAndBadCommandLines) {
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("publish SOURCE SORTIE"), std::string::npos);
    EXPECT_NE(help.out.find("check ADRESSE"), std::string::npos);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, "commande manquante"},
        {{"send"}, "commande inconnue : « send »"},
        {{"publish", "only-one"}, "publish demande SOURCE et SORTIE"},
        {{"check", "file:///x", "--timeout=zéro"}, "délai invalide"},
        {{"--colour", "check", "x"}, "option inconnue : « --colour »"},
    };
    for (const auto& c : cases) {
        ToolRun run = RunTool(c.arguments);
        // Exit code 2 means a wrong command line, as opposed to 1 for a command that ran and
        // failed.
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos);
    }
}

// Publishes the sample folder into `root` (a server's folder) and returns the published folder.
fs::path PublishInto(const fs::path& root) {
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(RunTool({"publish", kSample.string(), root.string()}).exitCode, 0);
    return root / "TavolinContent";
}

// Each comparison adds 0 or 1. The marks are passed with their trailing space, "OK " or "KO ", so
// a longer word that merely begins with those letters is not counted.
size_t CountLines(const std::string& text, const std::string& start) {
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.starts_with(start);
    return count;
}

TEST(ContentToolCheck, PublishedFolderPassesOverHttpFtpAndFile) {
    testing_support::NginxServer http;
    testing_support::FtpServer ftp;
    testing_support::TempDir folder;
    PublishInto(http.Root());
    PublishInto(ftp.Root());
    PublishInto(folder.Path());
    // One line for each channel's image, plus three for BaseContent.json, AppVersion.txt and
    // tavolin_translate.json.
    const size_t files = ReadJson(kSample / "channels.json")["channels"].size() + 3;

    // The FTP address names the manifest itself while the file address stops at the folder above
    // TavolinContent, so check has to find the publication from either form.
    for (const std::string& address : {http.BaseUrl(), ftp.Url("TavolinContent/BaseContent.json"),
                                       "file://" + folder.Path().string() + "/"}) {
        SCOPED_TRACE(address);
        ToolRun run = RunTool({"check", "--timeout", "10", address});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(CountLines(run.out, "OK "), files) << run.out;
        EXPECT_EQ(CountLines(run.out, "KO "), 0u) << run.out;
    }
}

TEST(ContentToolCheck, CorruptedOrMissingFilesAreFoundAndFail) {
    testing_support::NginxServer http;
    const fs::path published = PublishInto(http.Root());
    std::string png = ReadFile(published / "images" / "cocomelon.png");
    // Flips one bit in the middle byte. The size stays the same, so only the digest can give the
    // change away.
    png[png.size() / 2] ^= 0x20;
    plat::WriteAllBytes(published / "images" / "cocomelon.png", png);
    fs::remove(published / "tavolin_translate.json");

    ToolRun run = RunTool({"check", "-t", "10", http.BaseUrl()});

    EXPECT_EQ(run.exitCode, 1) << run.out;
    // Two faults were made, the altered image and the removed translation file, so a third KO
    // would be a false alarm.
    EXPECT_EQ(CountLines(run.out, "KO "), 2u) << run.out;
    EXPECT_NE(run.out.find("cocomelon.png"), std::string::npos);
    EXPECT_NE(run.out.find("empreinte différente"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("KO    tavolin_translate.json"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 défauts"), std::string::npos) << run.out;
}

}  // namespace
