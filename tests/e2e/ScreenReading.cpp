// ScreenReading: an XWD reader (ZPixmap, 24 or 32 bits a pixel, either byte order), crops written as
// PPM for tesseract, and PNG output for a person to look at.
#include "ScreenReading.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "AppFiles.h"
#include "ChildProcess.h"
#include "platform/image/ImageCodec.h"

namespace e2e {
namespace {

constexpr int OCR_SCALE = 3;

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// The 8-bit channel a mask selects.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t value = (pixel & mask) >> shift;
    uint32_t max = mask >> shift;
    return static_cast<uint8_t>(value * 255 / max);
}

bool DecodeXwd(const std::string& bytes, eng::Texture2D& image) {
    if (bytes.size() < 100) return false;
    auto field = [&](int index) { return BigEndian32(bytes, static_cast<size_t>(index) * 4); };
    const uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return false;
    if (bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
    const uint32_t pixelBytes = bitsPerPixel / 8;
    image.Resize(static_cast<int>(width), static_cast<int>(height));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at =
                start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * pixelBytes;
            uint32_t pixel = 0;
            for (uint32_t b = 0; b < pixelBytes; ++b) {
                const uint32_t byte = static_cast<uint8_t>(bytes[at + b]);
                pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (pixelBytes - 1 - b));
            }
            image.SetPixel(
                static_cast<int>(x), static_cast<int>(y),
                {Channel(pixel, redMask), Channel(pixel, greenMask), Channel(pixel, blueMask), 255});
        }
    }
    return true;
}

// The crop, scaled up (tesseract reads larger letters better), as a binary PPM.
bool WriteCrop(const eng::Texture2D& image, ScreenRect area, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << area.width * OCR_SCALE << " " << area.height * OCR_SCALE << "\n255\n";
    for (int y = 0; y < area.height * OCR_SCALE; ++y)
        for (int x = 0; x < area.width * OCR_SCALE; ++x) {
            eng::Rgba8 p = PixelAt(image, area.x + x / OCR_SCALE, area.y + y / OCR_SCALE);
            out.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
        }
    return static_cast<bool>(out);
}

}  // namespace

bool CaptureScreen(const XvfbDisplay& display, eng::Texture2D& image) {
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("tavolin-screen" + display.name().substr(1) + ".xwd");
    OutputOf({"xwd", "-root", "-silent", "-out", shot.string()}, display.Environment());
    const bool decoded = DecodeXwd(ReadFile(shot), image);
    std::error_code ignored;
    std::filesystem::remove(shot, ignored);
    return decoded;
}

eng::Rgba8 PixelAt(const eng::Texture2D& image, int x, int y) { return image.GetPixel(x, y); }

int CountPixels(const eng::Texture2D& image, ScreenRect area,
                const std::function<bool(eng::Rgba8)>& counted) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (counted(PixelAt(image, x, y))) ++count;
    return count;
}

std::string ReadText(const eng::Texture2D& image, ScreenRect area, const std::filesystem::path& workFolder) {
    const std::filesystem::path crop = workFolder / "ocr-crop.ppm";
    if (!WriteCrop(image, area, crop)) return {};
    std::string text = OutputOf({"tesseract", crop.string(), "stdout", "-l", "fra", "--psm", "7"});
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

bool SavePng(const eng::Texture2D& image, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!plat::ImageCodec::EncodePng(image, bytes, &error)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ScreenReadingInstalled() {
    return !OutputOf({"which", "xwd"}).empty() && !OutputOf({"which", "tesseract"}).empty();
}

}  // namespace e2e
