// ListTransferCommand: the export or the import, its summary on standard output, its error on standard error.
#include "app/ListTransferCommand.h"

#include <cstdio>
#include <string>

#include "app/kit/HouseholdTransfer.h"
#include "engine/core/Text.h"

namespace {

// The file's texts (channel names, domains, file names) are quoted in these lines: shown escaped,
// they cannot act on the terminal.
void PrintLine(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "%s\n", eng::text::EscapeForTerminal(line).c_str());
}

}  // namespace

// Runs one list transfer from the command line and turns its result into an exit code;
// WantsListTransfer should be true first, since RunListTransfer treats the lack of an export file
// as an import.
bool WantsListTransfer(const CommandLineOptions& options) {
    return !options.exportFile.empty() || !options.importFile.empty();
}

int RunListTransfer(const CommandLineOptions& options) {
    std::string error;
    if (!options.exportFile.empty()) {
        if (!HouseholdTransfer::Export(options.exportFile, error)) {
            PrintLine(stderr, "tavolin : " + error);
            return 1;
        }
        PrintLine(stdout, "Chaînes exportées dans " + options.exportFile);
        return 0;
    }
    auto plan = HouseholdTransfer::PlanImport(options.importFile, error);
    if (!plan || !HouseholdTransfer::Apply(*plan, error)) {
        PrintLine(stderr, "tavolin : " + error);
        return 1;
    }
    PrintLine(stdout, "Import terminé : " + HouseholdTransfer::Summary(*plan));
    return 0;
}
