// QrCode: the modules of a QR code for a text (libqrencode), for the engine to draw.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace plat {

struct QrModules {
    int size = 0;  // modules per side
    // size × size, row by row from the top left: 1 for a dark module.
    std::vector<std::uint8_t> dark;

    bool IsDark(int x, int y) const { return dark[static_cast<size_t>(y) * size + x] != 0; }
};

// The text as 8-bit data at error correction level M; nothing when it does not fit in a QR code.
std::optional<QrModules> EncodeQr(std::string_view text);

}  // namespace plat
