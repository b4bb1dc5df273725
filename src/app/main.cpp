// Entry point of the tavolin executable: options, data folders, then the frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/CommandLine.h"

// Parses the arguments into options, answers a request for help or for the version straight away,
// and otherwise lets AppShell run and give the exit code. Help wins when both are asked for.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = CommandLine::Parse(arguments, error);
    if (!options) {
        // Refused arguments are explained on stderr, so stdout stays empty, and the exit code is
        // 2.
        std::fprintf(stderr, "tavolin : %s\nEssayez « tavolin --help » pour plus d'informations.\n",
                     error.c_str());
        return 2;
    }
    if (options->showHelp) {
        std::printf("%s", CommandLine::Usage().c_str());
        return 0;
    }
    if (options->showVersion) {
        std::printf("%s", CommandLine::VersionText().c_str());
        return 0;
    }
    return AppShell(*options).Run();
}
