// XvfbDisplay: starts Xvfb with -displayfd and reads the display number it reports once it listens.
#include "XvfbDisplay.h"

#include <unistd.h>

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

uint32_t BigEndianAt(const std::string& data, size_t offset) {
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(data[offset + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// A 24- or 32-bit TrueColor ZPixmap dump as xwd writes it for an Xvfb screen of depth 24.
bool DecodeXwd(const std::string& data, eng::Texture2D& image) {
    if (data.size() < 100) return false;
    uint32_t headerSize = BigEndianAt(data, 0), width = BigEndianAt(data, 16), height = BigEndianAt(data, 20);
    uint32_t byteOrder = BigEndianAt(data, 28), bitsPerPixel = BigEndianAt(data, 44);
    uint32_t bytesPerLine = BigEndianAt(data, 48), colours = BigEndianAt(data, 76);
    size_t pixelsAt = headerSize + static_cast<size_t>(colours) * 12;
    if (bitsPerPixel != 32 || data.size() < pixelsAt + static_cast<size_t>(bytesPerLine) * height)
        return false;
    std::vector<eng::Rgba8> pixels(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(data.data() + pixelsAt + y * bytesPerLine + x * 4);
            // LSBFirst: blue, green, red, pad; MSBFirst: pad, red, green, blue.
            pixels[y * width + x] =
                byteOrder == 0 ? eng::Rgba8{p[2], p[1], p[0], 255} : eng::Rgba8{p[1], p[2], p[3], 255};
        }
    return image.Assign(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

}  // namespace

bool XvfbDisplay::Grab(const std::string& window, eng::Texture2D& image) const {
    return DecodeXwd(OutputOf({"xwd", "-silent", "-id", window}, Environment()), image);
}

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0 || !OutputOf({"which", "Xvfb"}).empty(); }

}  // namespace e2e
