// Fuzz target: the version file, as installed and as published (statements, messages, fifth line).
#include "FuzzInput.h"
#include "remote/AppVersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string text = AppVersionFile::StripBomAndNormalize(fuzz::AsText(data, size));
    AppVersionFile::ParseFirstVersion(text);
    PublishedVersion published = AppVersionFile::ParseRemote(text);
    AppVersionFile::FifthUsefulLineFallback(published.usefulLines);
    for (const auto& line : published.usefulLines) AppVersionFile::TryVersion(line);
    return 0;
}
