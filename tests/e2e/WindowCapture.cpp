// WindowCapture: an XWD dump (big-endian header, then the colour map, then the pixel rows) decoded
// for the TrueColor 24/32-bit visuals Xvfb uses.
#include "WindowCapture.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "ChildProcess.h"
#include "platform/image/ImageCodec.h"

namespace e2e {
namespace {

// The header fields used here, by their index among the header's 32-bit words.
enum HeaderField {
    // Counted in bytes and including the window name stored after the fixed words, so the colour
    // map is located from this value and not from XWD_HEADER_WORDS.
    XWD_HEADER_SIZE = 0,
    XWD_PIXMAP_WIDTH = 4,
    XWD_PIXMAP_HEIGHT = 5,
    XWD_BYTE_ORDER = 7,
    XWD_BITS_PER_PIXEL = 11,
    XWD_BYTES_PER_LINE = 12,
    XWD_RED_MASK = 14,
    XWD_GREEN_MASK = 15,
    XWD_BLUE_MASK = 16,
    XWD_COLORMAP_COUNT = 19,
    // The number of fixed words, not a field: 25 words make the 100 bytes that must be present
    // before any field is read.
    XWD_HEADER_WORDS = 25
};
// Size of one colour map entry; the entries are skipped, since a TrueColor pixel carries its own
// colour.
constexpr size_t XWD_COLOR_BYTES = 12;

uint32_t BigEndianWord(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    // The cast stops a byte above 0x7F from being sign-extended and filling the higher bits with
    // ones. The bytes 00 00 05 00 give 1280.
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Isolates one colour by its mask and scales it to 0..255: pixel 0x336699 with mask 0xFF00 gives
// 0x66, so 102. A five-bit channel at its maximum, 31, becomes 255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask has no lowest set bit, so the loop below would never end properly.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

}  // namespace

bool CaptureWindow(const XvfbDisplay& display, const std::string& window, eng::Texture2D& image) {
    const std::string dump = OutputOf({"xwd", "-silent", "-id", window}, display.Environment());
    // A failed xwd that printed nothing ends here, before any field is read.
    if (dump.size() < XWD_HEADER_WORDS * 4) return false;
    auto field = [&](HeaderField index) { return BigEndianWord(dump, index * 4); };
    const uint32_t width = field(XWD_PIXMAP_WIDTH), height = field(XWD_PIXMAP_HEIGHT);
    const uint32_t bytesPerLine = field(XWD_BYTES_PER_LINE);
    const bool leastFirst = field(XWD_BYTE_ORDER) == 0;
    if (field(XWD_BITS_PER_PIXEL) != 32) return false;
    const size_t pixelsStart = field(XWD_HEADER_SIZE) + size_t(field(XWD_COLORMAP_COUNT)) * XWD_COLOR_BYTES;
    if (dump.size() < pixelsStart + size_t(bytesPerLine) * height) return false;
    std::vector<eng::Rgba8> pixels(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by bytesPerLine and not by width * 4, because the server may pad
            // them.
            const size_t at = pixelsStart + size_t(y) * bytesPerLine + size_t(x) * 4;
            uint32_t pixel = 0;
            for (int i = 0; i < 4; ++i) {
                const uint32_t byte = static_cast<unsigned char>(dump[at + i]);
                pixel |= leastFirst ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            pixels[size_t(y) * width + x] = {Channel(pixel, field(XWD_RED_MASK)),
                                             Channel(pixel, field(XWD_GREEN_MASK)),
                                             Channel(pixel, field(XWD_BLUE_MASK)), 255};
        }
    }
    // The caller's image is set after all the checks, so a false return leaves it as it was.
    image.Assign(int(width), int(height), std::move(pixels));
    return true;
}

bool SavePng(const eng::Texture2D& image, const std::filesystem::path& path) {
    std::vector<uint8_t> png;
    // Encoding comes before the file is opened, so a failed encoding does not truncate a picture
    // already at that path.
    if (!plat::ImageCodec::EncodePng(image, png)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(file);
}

std::string ReadText(const std::filesystem::path& png) {
    return OutputOf({"tesseract", png.string(), "-", "-l", "fra"});
}

bool OcrInstalled() { return !OutputOf({"which", "tesseract"}).empty(); }

}  // namespace e2e
