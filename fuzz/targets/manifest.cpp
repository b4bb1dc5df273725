// Fuzz target: the published manifest of the content sync, its image records and their file names.
#include <filesystem>

#include "FuzzInput.h"
#include "platform/files/PathInFolder.h"
#include "remote/BootstrapUpdater.h"
#include "remote/RemoteManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto manifest = RemoteManifest::Parse(fuzz::AsText(data, size), error);
    if (!manifest) return 0;
    for (const auto& image : BootstrapUpdater::CollectImages(*manifest)) {
        const std::string name = BootstrapUpdater::LocalRelFromSrc(image.src);
        plat::ResolveInsideFolder("/nonexistent-fuzz-folder", name);
        plat::ResolveInsideFolder("/nonexistent-fuzz-folder", image.src);
    }
    return 0;
}
