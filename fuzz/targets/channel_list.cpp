// Fuzz target: a channel list file as the catalogue reads it, then repaired, written back and read again.
#include <filesystem>

#include "FuzzInput.h"
#include "catalogue/ChannelImageSource.h"
#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsDbRepair.h"

// Drives one input through parsing, repair, serialising and a second parse, with the image sources
// also put through the path helpers. Results are dropped, so what a run can reveal is a crash, a
// sanitizer report or an escaping exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::filesystem::path folder = "/nonexistent-fuzz-folder";
    ChannelsDb db = ChannelsDbFiles::ParseDb({data, size}, folder / "channels_user.json", "user", false);
    ChannelsDbRepair::EnsureUserPrefsRange(db);
    ChannelsDbRepair repair;
    repair.persistentFolder = folder;
    repair.ValidateAndAutoFixDb(db);
    // Comes after the repair, so the helpers see each source as the repair left it.
    for (const auto& item : db.channels) {
        const std::string& src = item->image.src;
        ChannelImageSource::KindOf(src);
        ChannelImageSource::ResolveRelative(folder, src);
        ChannelImageSource::ResolveLocal(folder, src);
        ChannelsDbRepair::NormalizeLocalCasing(src);
    }
    const std::string written = ChannelsDbFiles::ToJsonText(db);
    // A view into written, which must stay alive until the second parse returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(written.data());
    ChannelsDbFiles::ParseDb({bytes, written.size()}, folder / "again.json", "user", false);
    return 0;
}
