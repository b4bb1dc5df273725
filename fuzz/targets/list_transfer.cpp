// Fuzz target: an export/import file of the parent's list: read as the import reads it, its refusal as
// the terminal shows it, and a file that is taken written back and read again to the same content.
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "catalogue/ChannelListTransfer.h"
#include "engine/core/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto content = ChannelListTransfer::Parse(std::string(fuzz::AsText(data, size)), error);
    if (!content) {
        eng::text::EscapeForTerminal(error);
        return 0;
    }
    const std::string written = ChannelListTransfer::ToJsonText(*content);
    auto again = ChannelListTransfer::Parse(written, error);
    if (!again || ChannelListTransfer::ToJsonText(*again) != written) std::abort();
    return 0;
}
