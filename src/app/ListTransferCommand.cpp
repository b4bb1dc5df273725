// ListTransferCommand: the export or the import, its summary on standard output, its error on standard error.
#include "app/ListTransferCommand.h"

#include <cstdio>
#include <string>

#include "catalogue/ChannelListTransfer.h"

// Runs one list transfer from the command line and turns its result into an exit code;
// WantsListTransfer should be true first, since RunListTransfer treats the lack of an export file
// as an import.
bool WantsListTransfer(const CommandLineOptions& options) {
    return !options.exportFile.empty() || !options.importFile.empty();
}

int RunListTransfer(const CommandLineOptions& options) {
    std::string error;
    if (!options.exportFile.empty()) {
        if (!ChannelListTransfer::Export(options.exportFile, error)) {
            std::fprintf(stderr, "tavolin : %s\n", error.c_str());
            return 1;
        }
        std::printf("Chaînes exportées dans %s\n", options.exportFile.c_str());
        return 0;
    }
    auto plan = ChannelListTransfer::PlanImport(options.importFile, error);
    // Apply runs only on a plan that was made; whichever step fails, its message is in error.
    if (!plan || !ChannelListTransfer::Apply(*plan, error)) {
        std::fprintf(stderr, "tavolin : %s\n", error.c_str());
        return 1;
    }
    std::printf("Import terminé : %s\n", ChannelListTransfer::Summary(*plan).c_str());
    return 0;
}
