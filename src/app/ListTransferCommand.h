// ListTransferCommand: `tavolin --export FILE` and `tavolin --import FILE`, for a parent setting up several
// devices — the same export and import as the parent settings, without a window.
#pragma once

#include "app/CommandLine.h"

// True when the options ask for an export or an import.
bool WantsListTransfer(const CommandLineOptions& options);
// Runs it on the configured data folder and returns the process exit code (0 done, 1 refused or failed).
int RunListTransfer(const CommandLineOptions& options);
