// XvfbDisplay: starts Xvfb with -displayfd and reads the display number it reports once it listens.
#include "XvfbDisplay.h"

#include "engine/render/Texture2D.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace e2e {

namespace {

// The display number Xvfb wrote on its own line of the report (its other lines are warnings).
std::string ReportedDisplay(const std::string& reportPath) {
    std::ifstream report(reportPath);
    std::string line;
    while (std::getline(report, line))
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return ":" + line;
    return {};
}

}  // namespace

XvfbDisplay::XvfbDisplay() {
    static int made = 0;
    _reportPath = (std::filesystem::temp_directory_path() /
                   ("tavolin-xvfb-" + std::to_string(getpid()) + "-" + std::to_string(++made) + ".txt"))
                      .string();
    // -displayfd: Xvfb takes the first free display itself, under its own lock, and writes the number
    // to that descriptor (its standard error, here the report file) once it accepts connections.
    _server = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", "2", "-nolisten",
                                                                      "tcp", "-screen", "0", "1280x720x24"},
                                             std::vector<std::string>{}, _reportPath);
    if (!WaitUntil([&] { return !(_name = ReportedDisplay(_reportPath)).empty(); }, 10s)) _server.reset();
}

XvfbDisplay::~XvfbDisplay() {
    _server.reset();
    std::error_code ignored;
    std::filesystem::remove(_reportPath, ignored);
}

std::string XvfbDisplay::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const {
    std::string windows;
    WaitUntil(
        [&] {
            windows = OutputOf({"xdotool", "search", "--name", title}, Environment());
            return !windows.empty();
        },
        timeout);
    return windows.substr(0, windows.find('\n'));
}

void XvfbDisplay::Click(const std::string& window, int x, int y) const {
    PointerAt(window, x, y, {"click", "1"});
}

void XvfbDisplay::PointerAt(const std::string& window, int x, int y,
                            const std::vector<std::string>& then) const {
    std::vector<std::string> arguments = {"xdotool", "mousemove",       "--window",
                                          window,    std::to_string(x), std::to_string(y)};
    arguments.insert(arguments.end(), then.begin(), then.end());
    OutputOf(arguments, Environment());
}

namespace {

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The colour channel under `mask` of a pixel value, as 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const uint32_t top = mask >> shift;
    return static_cast<uint8_t>((pixel >> shift & top) * 255 / top);
}

}  // namespace

// An X window dump: a header of 25 big-endian words, the window name, the colour map, then rows of
// ZPixmap pixels; only the 32-bit true-colour dumps Xvfb gives are read.
bool XvfbDisplay::Capture(const std::string& window, eng::Texture2D& image) const {
    const std::string dump = OutputOf({"xwd", "-silent", "-id", window}, Environment());
    if (dump.size() < 100) return false;
    const uint32_t headerSize = BigEndian32(dump, 0), width = BigEndian32(dump, 16),
                   height = BigEndian32(dump, 20), byteOrder = BigEndian32(dump, 28),
                   bitsPerPixel = BigEndian32(dump, 44), bytesPerLine = BigEndian32(dump, 48),
                   redMask = BigEndian32(dump, 56), greenMask = BigEndian32(dump, 60),
                   blueMask = BigEndian32(dump, 64), colours = BigEndian32(dump, 76);
    const size_t pixelsAt = headerSize + size_t(colours) * 12;
    if (bitsPerPixel != 32 || dump.size() < pixelsAt + size_t(bytesPerLine) * height) return false;
    std::vector<eng::Rgba8> pixels;
    pixels.reserve(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = pixelsAt + size_t(y) * bytesPerLine + size_t(x) * 4;
            uint32_t pixel = 0;
            for (size_t i = 0; i < 4; ++i) {
                const uint32_t byte = static_cast<unsigned char>(dump[at + i]);
                pixel |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            pixels.push_back(
                {Channel(pixel, redMask), Channel(pixel, greenMask), Channel(pixel, blueMask), 255});
        }
    }
    return image.Assign(int(width), int(height), std::move(pixels));
}

std::vector<std::string> XvfbDisplay::Environment() const {
    std::vector<std::string> environment{"DISPLAY=" + _name, "SDL_VIDEODRIVER=x11"};
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        environment.push_back(std::string("ASAN_OPTIONS=") + sanitizer + ":detect_leaks=0");
    return environment;
}

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0 || !OutputOf({"which", "Xvfb"}).empty(); }

}  // namespace e2e
