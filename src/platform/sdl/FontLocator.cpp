// FontLocator: fontconfig lookup through fc-match, with fallbacks to the paths Debian's font packages use.
#include "platform/sdl/FontLocator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

// Finds font files by running fc-match as a child process and checking that the path it prints is
// an existing TTF or OTF file. FindSansSerif and FindFontFor both pass a pattern to AskFontconfig
// and filter the answer through IsFontFile; only FindSansSerif goes on to the fixed list of paths.
// A program that cannot be started or that exits with an error counts as an empty answer.
extern char** environ;

namespace plat {
namespace {

constexpr std::array kKnownFontPaths = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
};

bool IsFontFile(const std::string& path) {
    std::error_code error;
    // The error_code overload reports an unreadable path as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    auto extension = std::filesystem::path(path).extension().string();
    // Only these four spellings pass: "a.Ttf" and a "a.ttc" collection are both refused.
    return extension == ".ttf" || extension == ".otf" || extension == ".TTF" || extension == ".OTF";
}

// Runs argv[0] found on PATH with stdout into a pipe and returns everything it printed.
std::string ReadProgramOutput(std::vector<std::string> arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    // posix_spawnp finds the end of the list by this null; the other pointers lead into
    // `arguments`, which lives until the return.
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop: while it is open, read never
    // sees the end of the output and would wait forever.
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        ssize_t count;
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<size_t>(count));
        int status = 0;
        // Waiting comes after the pipe is drained, since a child blocked on a full pipe would
        // never exit.
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output.clear();
    }
    close(pipeEnds[0]);
    return output;
}

}  // namespace

std::string FontLocator::AskFontconfig(const std::string& pattern) {
    return ReadProgramOutput({"fc-match", "-f", "%{file}", pattern});
}

std::string FontLocator::FindFontFor(char32_t codePoint) {
    char charset[32];
    // U+05D0 gives "sans-serif:charset=5d0"; eight hex digits need 28 bytes with the terminator,
    // so the buffer holds any value.
    std::snprintf(charset, sizeof charset, "sans-serif:charset=%x", static_cast<unsigned>(codePoint));
    std::string path = AskFontconfig(charset);
    return IsFontFile(path) ? path : std::string();
}

std::string FontLocator::FindSansSerif(std::string* error) {
    std::string fromFontconfig = AskFontconfig("sans-serif");
    if (IsFontFile(fromFontconfig)) return fromFontconfig;
    for (const char* path : kKnownFontPaths) {
        if (IsFontFile(path)) return path;
    }
    if (error) {
        *error = "No TrueType font found (tried fc-match sans-serif and " + std::string(kKnownFontPaths[0]) +
                 "); install fonts-dejavu-core";
    }
    return {};
}

}  // namespace plat
