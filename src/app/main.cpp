// Entry point of the tavolin executable.
#include "engine/core/Log.h"

int main() {
    eng::Log::Info("Tavolin");
    return 0;
}
